#pragma once
// How a nested scene with an ambient match is drawn in pieces so its generated light is not
// tinted by the filter that reacts to it: which filters run before and after the light is
// stacked, the runs of light and other layers, and the keys their filtered pictures are kept
// under. Pure.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/filter.h"

namespace tandra::render {

// The scene's enabled filters with a pass, split at the last ambient match: `lit` holds it and
// the ones before it, `after` the rest.
struct AmbientSplit {
    std::vector<Filter> lit;
    std::vector<Filter> after;
};
// None without an ambient match. `has_pass`: whether a filter type runs as a pass (empty: all).
std::optional<AmbientSplit> ambient_split(std::span<const Filter> filters,
                                          const std::function<bool(const Filter&)>& has_pass = {});

// Layers [start, end) tied together (a clip group from its smaller start to its larger end, and
// the list's other spans).
struct TiedLayers {
    uint64_t start = 0;
    uint64_t end = 0;
};

struct LitRun {
    uint64_t start = 0;
    uint64_t end = 0;
    bool light = false;
    friend bool operator==(const LitRun&, const LitRun&) = default;
};

// Consecutive layers of the same kind (`light[i]`: layer i shows generated light); a layer
// strictly inside a tied span joins the run before it, which then counts as not light. Empty
// when no run is light (nothing to draw in pieces).
std::vector<LitRun> lit_scene_runs(const std::vector<bool>& light,
                                   std::span<const TiedLayers> tied);

// 64-bit keys of the filtered pieces: the scene id and the run index (8 bytes, least significant
// first); the scene id, "after the light" and the byte 255.
uint64_t lit_run_key(const Uuid& scene, uint64_t run);
uint64_t after_the_light_key(const Uuid& scene);

}  // namespace tandra::render
