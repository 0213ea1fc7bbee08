#pragma once
// The start times of the effects that run on their own clock, rebuilt every tick from the
// filters of the collection and the times their owners were shown: develop timings and holds,
// neon light-up times, scroll starts; and since when each tube border has been lit.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/uuid.h"
#include "render/frame/timing/develop_timing.h"
#include "render/frame/timing/id_hash.h"
#include "render/frame/timing/shown_sources.h"

namespace tandra::render {

// One filter of a source or scene, as the tables read it.
struct TimedFilter {
    Uuid id;
    Uuid owner;
    std::string type_id;
    bool enabled = true;
    bool rewound = false;                  // held blank until its next replay
    std::optional<int64_t> replayed_at;    // the last replay asked of it
    DevelopTrigger trigger = DevelopTrigger::OnProgram;
    std::optional<double> delay_s;
    std::optional<double> duration_s;
    bool flickers = false;  // a neon filter with ignition or idle flicker
};

struct EffectTables {
    std::unordered_map<Uuid, DevelopTiming, TimingIdHash> develop;
    IdSet develop_holds;
    std::unordered_map<Uuid, int64_t, TimingIdHash> light_up;
    std::unordered_map<Uuid, std::optional<int64_t>, TimingIdHash> scroll_starts;
};

EffectTables effect_tables(const std::vector<TimedFilter>& filters, const ShownSources& shown);

// Each lit tube border keeps the instant it lit up; borders not lit any more drop out; with no
// flickering border anywhere the map is empty.
std::unordered_map<Uuid, int64_t, TimingIdHash> layer_flash_starts(
    const std::unordered_map<Uuid, int64_t, TimingIdHash>& before, bool any_flicker,
    const IdSet& lit_now, int64_t frame_time_ms);

}  // namespace tandra::render
