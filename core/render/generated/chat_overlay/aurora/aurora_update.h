#pragma once
// Once per rendered frame, before auroras are drawn: every aurora's choice among the sources it
// follows, the colours its glow points fade towards, its sound reaction and its clock; state of
// auroras that are gone is forgotten.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/source.h"
#include "render/generated/chat_overlay/aurora/aurora_state.h"

namespace tandra::chat_overlay {

// x scale, two shear terms, y scale, x and y translation.
using AuroraTransform = std::array<double, 6>;

struct AuroraLayer {
    AuroraRect rect;  // frame units: x from 0 to the aspect ratio, y from 0 to 1
    Uuid source;
    AuroraTransform transform{1, 0, 0, 1, 0, 0};
    Uuid item{};  // the scene item that shows it, for the layers in front that may hide it
};

struct SampledSource {
    std::vector<AuroraRgba> grid;  // 8 x 8, row by row; empty when it carries none
    bool live = false;
};

// What the renderer knows of the frame being drawn.
struct AuroraFrame {
    std::vector<AuroraLayer> layers;  // back to front
    double aspect = 16.0 / 9.0;
    std::optional<std::pair<uint32_t, uint32_t>> main_canvas;  // width, height
    std::map<Uuid, std::vector<Uuid>> followed;                // by aurora
    std::map<Uuid, float> activity;
    std::optional<Uuid> whole_picture;
    std::map<Uuid, SampledSource> sampled;
    std::map<Uuid, AuroraTransform> aurora_layers;  // each aurora's own layer transform
    // Three sound values of an aurora's sources, when published in the last 250 ms.
    std::function<std::optional<std::array<float, 3>>(const Uuid&)> sound_levels;
    // Whether the front layer hides the candidate (an opaque colour or a capture, fully opaque,
    // not inside the candidate's scene).
    std::function<bool(const AuroraLayer& candidate, const AuroraLayer& front)> layer_covers;
};

void update_aurora_state(AuroraState& state, std::span<const Source* const> sources,
                         const AuroraFrame& frame, uint64_t now);

// A colour made a glow colour: linear channels over the largest, and a strength from how bright
// that channel is.
AuroraRgba glow_colour(const std::array<float, 3>& srgb);

}  // namespace tandra::chat_overlay
