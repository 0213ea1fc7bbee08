#include "clock/animation/is_animating.h"

#include "clock/animation/clock_redraw_facts.h"
#include "clock/animation/collection_activity.h"
#include "clock/animation/neon_sign_activity.h"
#include "model/state/model_queries.h"
#include "render/frame/redraw_causes/redraw_causes.h"
#include "render/generated/input_overlay/live_overlays.h"

namespace tandra::clock {

namespace {

constexpr int64_t switcher_margin_ms = 70;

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
        signals.text_revealing.load(std::memory_order_relaxed)) {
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
        neon_signs_change(state.sources, now_ms)) {
        return true;
    }
    if (collection_has_moving_source(state.sources) && moving_source_on_air(state, now_ms)) {
        return true;
    }
    if (items_have_running_motion(state.scenes, now_ms) ||
        items_have_running_reveal(state.scenes, now_ms) ||
        items_have_animated_border(state.scenes)) {
        return true;
    }
    // What moves on the renderer's side, asked by the renderer's own rules.
    return render::needs_redraw(clock_redraw_facts(state, now_ms, signals));
}

}  // namespace tandra::clock
