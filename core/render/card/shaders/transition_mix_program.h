#pragma once
// The program that draws a scene transition from the outgoing picture A, the incoming picture B
// and an auxiliary picture (a wipe image, a matte frame or a stinger's picture): "fs_mix" cuts,
// fades, fades through a colour, slides, swipes, luma wipes and track mattes; "fs_over" lays the
// auxiliary picture over what is drawn. Groups: 0 A, 1 B, 2 the auxiliary picture (each a "tex"
// group), 3 the `TransitionMix` record. Pictures are linear light, premultiplied.

#include <array>
#include <cstddef>
#include <string_view>

namespace tandra::render {

enum class MixKind : int {
    Cut = 0,
    Fade = 1,
    FadeThroughColor = 2,
    Slide = 3,
    Swipe = 4,
    LumaWipe = 5,
    TrackMatte = 6,
};

// WGSL's uniform layout: five vec4<f32>, 80 bytes.
struct TransitionMix {
    // kind, progress t (0 to 1), wipe softness, invert (above 0.5)
    std::array<float, 4> a{};
    // slide or swipe direction (texture coordinates moved at t = 1), B swipes in (above 0.5),
    // wipe pattern: 0 the auxiliary picture's luma, n >= 1 built-in pattern n - 1
    std::array<float, 4> b{};
    // the colour faded through: linear, premultiplied
    std::array<float, 4> color{};
    // the part of the auxiliary picture used: x0, y0, x1, y1 in its texture coordinates
    std::array<float, 4> rect{0, 0, 1, 1};
    // aspect (width over height), the point of a fade through a colour where the colour is full
    std::array<float, 4> c{};
};
static_assert(sizeof(TransitionMix) == 80);
static_assert(offsetof(TransitionMix, b) == 16);
static_assert(offsetof(TransitionMix, color) == 32);
static_assert(offsetof(TransitionMix, rect) == 48);
static_assert(offsetof(TransitionMix, c) == 64);

std::string_view transition_mix_wgsl();

}  // namespace tandra::render
