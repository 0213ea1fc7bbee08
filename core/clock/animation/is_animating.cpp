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

std::optional<std::string_view> animation_cause(const ModelState& state, int64_t now_ms,
                                                const AnimationSignals& signals,
                                                const ShowsNoPicture& no_picture) {
    const auto raised = [](const std::atomic<bool>& signal) {
        return signal.load(std::memory_order_relaxed);
    };
    if (raised(signals.transition_running)) {
        return "transition running";
    }
    if (raised(signals.transition_media_playing)) {
        return "transition media playing";
    }
    if (raised(signals.sound_moves_picture)) {
        return "sound-reactive layer";
    }
    if (raised(signals.neon_letters_due)) {
        return "neon letters due";
    }
    if (raised(signals.text_revealing)) {
        return "text revealing";
    }
    if (has_input_overlay(state.sources) &&
        (raised(signals.fresh_input) || render::input_changed_since_drawn()) &&
        on_air_has_input_overlay(on_air_sources(state, now_ms), state.sources)) {
        return "input overlay input";
    }
    if (timers_and_texts_fingerprint(state) !=
        signals.drawn_texts_fingerprint.load(std::memory_order_relaxed)) {
        return "timer or text not drawn yet";
    }
    if (switcher_changes_near(state, now_ms, switcher_margin_ms)) {
        return "switcher switching";
    }
    if (neon_signs_change(state.sources, now_ms)) {
        return "neon sign changing";
    }
    if (collection_has_moving_source(state.sources) &&
        moving_source_on_air(state, now_ms, no_picture)) {
        return "moving source on air";
    }
    if (items_have_running_motion(state.scenes, now_ms)) {
        return "layer motion";
    }
    if (items_have_running_reveal(state.scenes, now_ms)) {
        return "layer reveal";
    }
    if (items_have_animated_border(state.scenes)) {
        return "animated border";
    }
    // What moves on the renderer's side, asked by the renderer's own rules.
    const render::RedrawFacts facts = clock_redraw_facts(state, now_ms, signals);
    if (const std::optional<render::RedrawCause> cause = render::redraw_cause(facts)) {
        return render::redraw_cause_name(*cause);
    }
    if (facts.redraw_flag) {
        return "renderer's own redraw";
    }
    return std::nullopt;
}

bool is_animating(const ModelState& state, int64_t now_ms, const AnimationSignals& signals,
                  const ShowsNoPicture& no_picture) {
    return animation_cause(state, now_ms, signals, no_picture).has_value();
}

}  // namespace tandra::clock
