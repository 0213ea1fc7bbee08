#include "clock/animation/clock_redraw_facts.h"

#include "clock/animation/collection_activity.h"
#include "render/generated/chat_overlay/aurora/aurora_settings.h"
#include "render/generated/visualizer/visualizer_registry.h"

namespace tandra::clock {

namespace {

// The visualizer worker raises its flag while any visualizer it serves has bars to show or an
// aurora reacting to sound hears some; a collection with neither is not moved by another
// collection's sound.
bool visualizer_shows_sound(const IdMap<Source>& sources) {
    if (!visualizer::visualizer_registry().animating()) {
        return false;
    }
    for (const auto& [id, source] : sources) {
        if (source->type_id == "tandra.visualizer" || chat_overlay::aurora_needs_audio(*source)) {
            return true;
        }
    }
    return false;
}

void add_fades(const std::vector<Filter>& filters, std::vector<render::FilterFade>& fades) {
    for (const Filter& filter : filters) {
        for (const auto& [key, fade] : filter.fades) {
            fades.push_back({fade.started_ms, int64_t{fade.duration_ms}});
        }
    }
}

}  // namespace

std::vector<render::FilterFade> collection_filter_fades(const ModelState& state) {
    std::vector<render::FilterFade> fades;
    for (const auto& [id, source] : state.sources) {
        add_fades(source->filters, fades);
    }
    for (const auto& [id, scene] : state.scenes) {
        add_fades(scene->filters, fades);
    }
    return fades;
}

render::RedrawFacts clock_redraw_facts(const ModelState& state, int64_t now_ms,
                                       const AnimationSignals& signals) {
    render::RedrawFacts facts;
    facts.frame_time_ms = now_ms;
    facts.fades = collection_filter_fades(state);
    facts.filter_timers_running = filters_have_motion_effect(state);
    facts.ambient_tints_settling = signals.ambient_tints_moving.load(std::memory_order_relaxed);
    facts.aurora_moving = signals.aurora_fading.load(std::memory_order_relaxed);
    facts.text_effects_running = timed_entries_running(state, now_ms);
    facts.visualizer_showing = signals.visualizer_hears_sound.load(std::memory_order_relaxed) ||
                               visualizer_shows_sound(state.sources);
    return facts;
}

}  // namespace tandra::clock
