#include "ffi/clock/animation/is_animating.h"

#include "ffi/clock/animation/collection_activity.h"
#include "ffi/clock/animation/neon_sign_activity.h"
#include "model/state/model_queries.h"
#include "render/chat_overlay/aurora/aurora_settings.h"
#include "render/input_overlay/live_overlays.h"
#include "render/visualizer/visualizer_registry.h"

namespace tandra::clock {

namespace {

constexpr int64_t switcher_margin_ms = 70;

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

bool has_input_overlay(const IdMap<Source>& sources) {
    for (const auto& [id, source] : sources) {
        if (source->type_id == "tandra.input_overlay") {
            return true;
        }
    }
    return false;
}

}  // namespace

bool is_animating(const ModelState& state, int64_t now_ms, const AnimationSignals& signals) {
    if (signals.transition_running.load(std::memory_order_relaxed) ||
        signals.transition_media_playing.load(std::memory_order_relaxed) ||
        signals.sound_moves_picture.load(std::memory_order_relaxed) ||
        signals.neon_letters_due.load(std::memory_order_relaxed) ||
        signals.ambient_tints_moving.load(std::memory_order_relaxed) ||
        signals.aurora_fading.load(std::memory_order_relaxed)) {
        return true;
    }
    if (has_input_overlay(state.sources) &&
        (signals.fresh_input.load(std::memory_order_relaxed) ||
         render::input_changed_since_drawn()) &&
        on_air_has_input_overlay(on_air_sources(state, now_ms), state.sources)) {
        return true;
    }
    if (timers_and_texts_fingerprint(state) !=
        signals.drawn_texts_fingerprint.load(std::memory_order_relaxed)) {
        return true;
    }
    if (switcher_changes_near(state, now_ms, switcher_margin_ms) ||
        signals.visualizer_hears_sound.load(std::memory_order_relaxed) ||
        visualizer_shows_sound(state.sources) || timed_entries_running(state, now_ms) ||
        neon_signs_change(state.sources, now_ms)) {
        return true;
    }
    if (collection_has_moving_source(state.sources) && moving_source_on_air(state, now_ms)) {
        return true;
    }
    return filters_have_running_animation(state, now_ms) ||
           items_have_running_motion(state.scenes, now_ms) ||
           items_have_running_reveal(state.scenes, now_ms) || filters_have_motion_effect(state) ||
           items_have_animated_border(state.scenes);
}

}  // namespace tandra::clock
