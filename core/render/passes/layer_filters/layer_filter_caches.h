#pragma once
// What the layer filters keep between frames, per filter id (freeze frames, measured ambient
// tints) or per file (mask pictures), with the frame each was last used in. Swept after every
// frame, so a filter that is gone, or unused for a while, lets its picture go.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "base/uuid.h"
#include "render/passes/filter_passes/filter_pass.h"
#include "render/passes/layer_filters/background_removal_plan.h"

namespace tandra::render {

// An entry not used for more frames than this is dropped by the sweep.
inline constexpr uint64_t filter_cache_idle_frames = 60;

struct KeptPicture {
    PassOutput picture;
    uint64_t last_used = 0;  // frame number
};

// Written by the measuring side: a linear tint of unit luminance and how far it applies now.
struct AmbientState {
    std::array<float, 3> tint{1, 1, 1};
    float weight = 0;
    uint64_t last_used = 0;
};

// When a shader effect's clock (re)started (renderer clock, ms) and the frame it last drew in.
struct EffectClock {
    int64_t start_ms = 0;
    uint64_t last_used = 0;
};

struct LayerFilterCaches {
    std::map<Uuid, KeptPicture> freeze;
    std::map<std::string, KeptPicture, std::less<>> images;  // decoded mask pictures by path
    std::map<Uuid, AmbientState> ambient;
    SegmentationStates segmentation;  // by filter id and layer key
    std::map<Uuid, EffectClock> effect_clocks;
    uint64_t frame = 0;  // advanced once per rendered frame
};

// After a frame: drops every per-filter entry whose filter is not among `filters` (the ids of
// the filters of the collection, any order) or that was not used in the last
// `filter_cache_idle_frames` frames (segmentation states by their filter), and every mask
// picture not used in that time.
void sweep_layer_filter_caches(LayerFilterCaches& caches, std::span<const Uuid> filters);

// The end of a rendered frame: the sweep, then the frame number moves on.
void end_layer_filter_frame(LayerFilterCaches& caches, std::span<const Uuid> filters);

}  // namespace tandra::render
