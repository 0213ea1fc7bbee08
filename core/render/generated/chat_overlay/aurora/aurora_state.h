#pragma once
// What the renderer keeps of every aurora between frames: the colour each glow point shows and
// fades towards, the smoothed sound levels, the animation clock and the "most_active" choice; the
// steps that move them once per frame, and the two parameter blocks made from them.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "render/generated/chat_overlay/aurora/aurora_points.h"

namespace tandra::chat_overlay {

using AuroraRgba = std::array<float, 4>;

struct PointColorState {
    bool updated = false;
    uint64_t last_ms = 0;
    bool has_target = false;
    AuroraRgba target{};
    AuroraRgba shown{1, 1, 1, 0};
};

struct AuroraClock {
    double seconds = 0;  // 0 to 600
    uint64_t last_ms = 0;
};

struct AuroraReact {
    float level = 0;
    float pulse = 0;
    uint64_t last_ms = 0;
};

struct MostActiveState {
    std::optional<std::pair<Uuid, uint64_t>> pending;  // the more active one, and since when
    std::optional<Uuid> current;
};

struct AuroraState {
    std::map<Uuid, std::vector<PointColorState>> colours;
    std::map<Uuid, AuroraClock> clocks;
    std::map<Uuid, bool> live;
    std::map<Uuid, MostActiveState> choice;
    std::map<Uuid, Uuid> current;
    std::map<Uuid, AuroraReact> react;
};

// Step 8 of the frame: resize to the points, then fade towards the targets (when present) with
// the ease in seconds.
void update_point_colours(std::vector<PointColorState>& states, size_t points,
                          std::optional<std::span<const AuroraRgba>> targets, float ease,
                          uint64_t now);

// One smoothing step of the sound levels towards (level, pulse): fast up, slow down, at most one
// second's worth.
void smooth_react(AuroraReact& react, bool fresh, float level_target, float pulse_target,
                  uint64_t now);

// The clock moves by drift x 2.5 per second (sped up by the pulse while reacting), at most one
// second's worth per frame, and wraps at 600 s.
void advance_clock(AuroraClock& clock, bool fresh, const AuroraSettings& settings,
                   const std::optional<AuroraReact>& react, uint64_t now);

// The index in `followed` of the source that lends its colours, with hysteresis: another must
// stay above 1.3 x the current one + 0.004 for 1200 ms.
std::optional<size_t> choose_most_active(MostActiveState& state, std::span<const Uuid> followed,
                                         std::span<const bool> has_state,
                                         std::span<const float> levels, uint64_t now);

struct AuroraRect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

std::vector<double> position_weights(double x, double y, std::span<const AuroraRect> rects,
                                     double temperature, bool top_or_bottom);

// Bilinear over an 8 x 8 grid (row by row); fewer than 64 entries give transparent.
AuroraRgba sample_color_grid(std::span<const AuroraRgba> grid, float column, float row);

bool aurora_fading(const AuroraState& state);

// Block 1 with the aurora's clock, block 2 with clock 0, both with its point colours.
std::array<AuroraParams, 2> aurora_param_blocks(const AuroraState& state, const Uuid& aurora,
                                                const AuroraSettings& settings, uint32_t width,
                                                uint32_t height);

}  // namespace tandra::chat_overlay
