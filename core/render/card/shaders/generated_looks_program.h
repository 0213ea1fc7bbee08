#pragma once
// The two looks drawn from one uniform record each, with no input picture: the aurora (soft
// curtains of coloured light rising from a layer's edges) and the audio visualizer (bars,
// stepped bars, a curve, a waveform or radial bars driven by sound levels). Modules "aurora" and
// "visualizer", entry points "vs" and "fs", one full-screen triangle; group 0 binding 0 the
// record. Output: linear light, premultiplied.

#include <array>
#include <cstddef>
#include <string_view>

namespace tandra::render {

using Vec4 = std::array<float, 4>;

// WGSL's uniform layout, 3168 bytes.
struct AuroraLook {
    Vec4 head{};  // y aspect (width over height), z softness (0 to 1)
    // x reach in layer heights, y strength, z span (bands looked at each side of the nearest)
    Vec4 look{};
    std::array<Vec4, 4> edges{};    // top, right, bottom, left: x first band, y band count
    std::array<Vec4, 64> color{};   // linear colour and alpha of each band
    std::array<Vec4, 64> geo{};     // xy foot (x scaled by aspect), z half width, w offset
    std::array<Vec4, 64> motion{};  // x height, y sway phase, z ray phase
};
static_assert(sizeof(AuroraLook) == 3168);
static_assert(offsetof(AuroraLook, edges) == 32);
static_assert(offsetof(AuroraLook, color) == 96);
static_assert(offsetof(AuroraLook, geo) == 1120);
static_assert(offsetof(AuroraLook, motion) == 2144);

enum class VisualizerShape : int { Bars = 0, SteppedBars = 1, Curve = 2, Waveform = 3, Radial = 4 };
enum class VisualizerFill : int { Colour = 0, Linear = 1, Radial = 2, Angle = 3 };

// WGSL's uniform layout, 5216 bytes. Levels of bar i sit in component i mod 4 of vector i div 4.
struct VisualizerLook {
    Vec4 head{};   // width, height (pixels), bar count (at most 256), bar width (pixels)
    Vec4 look{};   // gap (pixels), VisualizerShape, stereo (above 0.5), step height (pixels)
    Vec4 fill{};   // x VisualizerFill, y z linear direction, w gradient reach
    Vec4 more{};   // aspect for the gradient, gradient stretch, angle offset (radians), opacity
    Vec4 color{};  // the one colour: linear, straight alpha
    // mirrored (above 0.5), waveform line thickness (pixels), radial inner ring (fraction of the
    // radius), radial rotation (radians)
    Vec4 shape{};
    std::array<Vec4, 64> left{};
    std::array<Vec4, 64> right{};
    std::array<Vec4, 64> caps{};
    std::array<Vec4, 64> caps_right{};
    std::array<Vec4, 64> table{};  // gradient colours: linear, straight alpha
};
static_assert(sizeof(VisualizerLook) == 5216);
static_assert(offsetof(VisualizerLook, shape) == 80);
static_assert(offsetof(VisualizerLook, left) == 96);
static_assert(offsetof(VisualizerLook, right) == 1120);
static_assert(offsetof(VisualizerLook, caps) == 2144);
static_assert(offsetof(VisualizerLook, caps_right) == 3168);
static_assert(offsetof(VisualizerLook, table) == 4192);

std::string_view aurora_wgsl();
std::string_view visualizer_wgsl();

}  // namespace tandra::render
