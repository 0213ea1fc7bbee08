#include "audio/planning/audio_on_air.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/saturate.h"
#include "model/records/transitions/transition.h"
#include "model/state/model_queries.h"
#include "render/passes/transitions/transition_sound.h"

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

std::map<Uuid, TransitionLevel> main_transition_levels(
    const ModelState& state, std::span<const render::RunningTransition> running, int64_t now_ms,
    uint32_t step_ms) {
    std::map<Uuid, TransitionLevel> levels;
    const Canvas* main = main_canvas(state);
    const Uuid* program = main != nullptr ? state.program.find(main->id) : nullptr;
    if (program == nullptr) {
        return levels;
    }
    const auto transition = std::ranges::find_if(
        running, [&](const render::RunningTransition& t) { return t.to == *program; });
    if (transition == running.end()) {
        return levels;
    }
    const render::SceneNodeLister lister = [&](const Uuid& scene) {
        const std::set<Uuid> heard = heard_sources(state, scene, now_ms).heard;
        return std::vector<Uuid>(heard.begin(), heard.end());
    };
    render::NodeSoundWeights now;
    render::NodeSoundWeights next;
    render::transition_audio_weights_clamped(*transition, now_ms, lister, now);
    render::transition_audio_weights_clamped(*transition, saturating_add(now_ms, step_ms), lister,
                                             next);
    for (const auto& [source, level] : next) {
        const double distance = std::fabs(static_cast<double>(level) - now[source]);
        const double pace = distance > 0 ? step_ms / distance : 0.0;
        levels[source] = {level, static_cast<uint32_t>(std::min<double>(
                                     std::round(pace), std::numeric_limits<uint32_t>::max()))};
    }
    return levels;
}

uint32_t on_air_fade_of(const OnAirTracking& tracking, const OnAirCycle& cycle,
                        const Uuid& source) {
    const auto fade = tracking.fades.find(source);
    return fade != tracking.fades.end() ? fade->second : cycle.main_fade_ms;
}

}  // namespace tandra
