#pragma once
// The built-in animated transitions (zooms, blurs, swirl, ripple, glitch, dissolve, wipes at
// any angle, clock, iris, barn doors, blinds, checkerboard, page curl, cube, flip, luma burn,
// sliding bars, colour shift): one program with the groups of the transition mix program (0 A,
// 1 B, 2 the auxiliary picture, 3 the `TransitionEffect` record). Module "effects": the prelude
// (bindings, vertex stage, picture readers), a line break, then the body with the effects.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tandra::render {

// WGSL's uniform layout, 112 bytes.
struct TransitionEffect {
    std::array<float, 4> a{};  // kind, progress t (clamped), amount, softness
    std::array<float, 4> b{};  // angle (radians), count (at least 1), iris shape, aspect
    std::array<float, 4> c{};  // y a time value (the glitch seed), z w the resolution in pixels
    std::array<std::array<float, 4>, 4> p{};  // reserved for effect parameters
};
static_assert(sizeof(TransitionEffect) == 112);
static_assert(offsetof(TransitionEffect, b) == 16);
static_assert(offsetof(TransitionEffect, c) == 32);
static_assert(offsetof(TransitionEffect, p) == 48);

// The kinds in `a.x`; any number past the last is the colour shift.
inline constexpr int transition_effect_kinds = 21;

std::string_view transition_effects_prelude_wgsl();
std::string_view transition_effects_body_wgsl();
// The prelude, a line break, then the body.
std::string transition_effects_wgsl();

}  // namespace tandra::render
