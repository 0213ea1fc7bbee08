#include "render/frame/timing/effect_tables.h"

namespace tandra::render {
namespace {

std::optional<int64_t> time_of(const std::unordered_map<Uuid, int64_t, TimingIdHash>& times,
                               const Uuid& owner) {
    const auto found = times.find(owner);
    return found == times.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

EffectTables effect_tables(const std::vector<TimedFilter>& filters, const ShownSources& shown) {
    EffectTables tables;
    for (const TimedFilter& f : filters) {
        if (f.type_id == "tandra.filter.develop" && f.enabled) {
            if (f.rewound) {
                tables.develop_holds.insert(f.id);
            } else if (auto timing = develop_timing(f.trigger, time_of(shown.shown_at, f.owner),
                                                    time_of(shown.shown_on_program_at, f.owner),
                                                    f.replayed_at, f.delay_s, f.duration_s)) {
                tables.develop[f.id] = *timing;
            }
        } else if (f.type_id == "tandra.filter.neon" && f.enabled && f.flickers) {
            if (auto on_air = time_of(shown.shown_on_program_at, f.owner)) {
                tables.light_up[f.id] = *on_air;
            }
        } else if (f.type_id == "tandra.filter.scroll") {
            tables.scroll_starts[f.id] = time_of(shown.shown_at, f.owner);
        }
    }
    return tables;
}

std::unordered_map<Uuid, int64_t, TimingIdHash> layer_flash_starts(
    const std::unordered_map<Uuid, int64_t, TimingIdHash>& before, bool any_flicker,
    const IdSet& lit_now, int64_t frame_time_ms) {
    std::unordered_map<Uuid, int64_t, TimingIdHash> starts;
    if (!any_flicker) {
        return starts;
    }
    for (const Uuid& layer : lit_now) {
        const auto held = before.find(layer);
        starts[layer] = held == before.end() ? frame_time_ms : held->second;
    }
    return starts;
}

}  // namespace tandra::render
