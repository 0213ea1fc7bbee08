#include "ffi/audio_on_air.h"

#include <algorithm>

#include "model/records/transition.h"
#include "model/state/model_queries.h"

namespace tandra {

OnAirCycle track_on_air(OnAirTracking& tracking, const ModelState& state, int64_t now_ms) {
    OnAirCycle cycle;
    std::map<Uuid, uint32_t> hints;
    std::vector<std::pair<Uuid, Uuid>> pairs;
    for (const auto& [canvas_id, scene_id] : state.program) {
        pairs.emplace_back(canvas_id, scene_id);
        if (!canvas_is_active(state, canvas_id)) {
            continue;
        }
        const HeardSources heard = heard_sources(state, scene_id, now_ms);
        cycle.on_air.insert(heard.heard.begin(), heard.heard.end());
        for (const auto& [source, ms] : heard.in_transition_ms) {
            uint32_t& hint = hints[source];
            hint = std::max(hint, ms);
        }
    }

    if (const Canvas* main = main_canvas(state)) {
        if (const Uuid* to = state.program.find(main->id)) {
            std::optional<Uuid> from;
            if (tracking.program_pairs) {
                for (const auto& [canvas_id, scene_id] : *tracking.program_pairs) {
                    if (canvas_id == main->id && scene_id != *to) {
                        from = scene_id;
                    }
                }
            }
            const Transition transition = transition_for(state, from, *to);
            cycle.main_fade_ms = is_cut_transition(transition.kind) ? 0 : transition.duration_ms;
        }
    }

    if (tracking.program_pairs) {
        const bool pairs_changed = *tracking.program_pairs != pairs;
        std::vector<Uuid> changed;
        std::ranges::set_symmetric_difference(cycle.on_air, tracking.on_air,
                                              std::back_inserter(changed));
        for (const Uuid& source : changed) {
            const auto hint = hints.find(source);
            tracking.fades[source] = pairs_changed         ? cycle.main_fade_ms
                                     : hint != hints.end() ? hint->second
                                                           : 0;
        }
    }
    std::erase_if(tracking.fades,
                  [&](const auto& fade) { return state.sources.find(fade.first) == nullptr; });
    tracking.program_pairs = std::move(pairs);
    tracking.on_air = cycle.on_air;
    return cycle;
}

uint32_t on_air_fade_of(const OnAirTracking& tracking, const OnAirCycle& cycle,
                        const Uuid& source) {
    const auto fade = tracking.fades.find(source);
    return fade != tracking.fades.end() ? fade->second : cycle.main_fade_ms;
}

}  // namespace tandra
