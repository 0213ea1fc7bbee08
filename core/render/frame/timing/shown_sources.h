#pragma once
// Which sources came into view in this tick's frame of a canvas, and when: for any drawn frame
// and for the main program output apart. A source counts as newly shown when it was not visible
// in the last frame of the same render, or when its layer was replayed since.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/uuid.h"
#include "render/frame/timing/id_hash.h"

namespace tandra::render {

using IdSet = std::unordered_set<Uuid, TimingIdHash>;
using ReplayPairs = std::unordered_map<Uuid, std::pair<uint64_t, uint64_t>, TimingIdHash>;

struct RenderKey {
    Uuid canvas;
    bool main_program = false;
    friend bool operator==(const RenderKey&, const RenderKey&) = default;
};
struct RenderKeyHash {
    size_t operator()(const RenderKey& key) const {
        return TimingIdHash{}(key.canvas) ^ (key.main_program ? 0x51ED27u : 0u);
    }
};

struct ShownSources {
    std::unordered_map<RenderKey, IdSet, RenderKeyHash> visible;
    std::unordered_map<RenderKey, ReplayPairs, RenderKeyHash> replays;
    std::unordered_map<Uuid, int64_t, TimingIdHash> shown_at;
    std::unordered_map<Uuid, int64_t, TimingIdHash> shown_on_program_at;
};

// Told on the main program output only, for sources of the collection.
struct RandomPickHooks {
    std::function<void(const Uuid&, int64_t)> shown;
    std::function<void(const Uuid&)> hidden;
};

// One tick of one render. `in_collection` tells whether an id is a source of the snapshot.
void track_shown_sources(ShownSources& shown, const RenderKey& key, const IdSet& visible_now,
                         const ReplayPairs& replays_now, int64_t frame_time_ms,
                         const std::function<bool(const Uuid&)>& in_collection,
                         const RandomPickHooks& hooks);

}  // namespace tandra::render
