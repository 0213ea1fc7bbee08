// The steps that change layers, scenes, texts, filters and sound: each builds the commands of
// its change from the snapshot published now and applies them as one transaction of the rule.

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/put_back.h"
#include "automation/engine/runs/run_values.h"
#include "automation/engine/runs/switch_record.h"
#include "automation/engine/steps/step_runner.h"
#include "model/rules/step_operations.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

using commands::FadeFilterProperty;
using commands::FinishTyping;
using commands::MoveToFraming;
using commands::ReplayFilter;
using commands::RewindFilter;
using commands::RestartItem;
using commands::SetAudio;
using commands::SetFilterEnabled;
using commands::SetItemVisible;
using commands::SetProgram;
using commands::SetProgramWith;
using commands::SetProperty;
using commands::TypeText;

StepResult missing(StepRun& at, std::string_view what) {
    return std::unexpected(step_failure(at.counter, what));
}

Command set_text_command(const Uuid& source, std::string text) {
    return Command(SetProperty{source, "text", Value(PropertyText{std::move(text)})});
}

std::optional<Item> layer(StepRun&, const ModelState& state, const Uuid& item) {
    auto found = scene_item_lookup(state, item);
    return found ? std::optional<Item>(found->item) : std::nullopt;
}

StepResult switch_scene(StepRun& at, const StepSwitchScene& step) {
    const std::shared_ptr<const ModelState> before = engine_snapshot(at.engine);
    const Canvas* canvas = main_canvas(*before);
    if (!canvas) {
        return std::unexpected("no canvas");
    }
    const Uuid canvas_id = canvas->id;
    const Uuid* previous = before->program.find(canvas_id);
    const std::optional<Uuid> from = previous ? std::optional<Uuid>(*previous) : std::nullopt;
    StepResult applied =
        step.transition ? apply_step_command(
                              at, Command(SetProgramWith{canvas_id, step.scene, *step.transition}))
                        : apply_step_command(at, Command(SetProgram{canvas_id, step.scene}));
    if (!applied) {
        return applied;
    }
    if (from && *from != step.scene) {
        note_program_switch(at.engine, *before, canvas_id, *from, step.scene, step.transition);
    }
    return true;
}

StepResult set_text(StepRun& at, const StepSetText& step) {
    auto text = render_run_text(at.engine, step.text, at.fire, at.run);
    if (!text) {
        return std::unexpected(text.error());
    }
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    std::string current;
    if (const auto* source = state->sources.find(step.source)) {
        if (const auto* shown = property_if<ValueKind::text>((*source)->props, "text")) {
            current = shown->text;
        }
    }
    const size_t keystrokes = typing_text_at(current, *text, 0).total;
    if (keystrokes == 0 || step.typing_ms == 0) {
        return apply_step_command(at, set_text_command(step.source, std::move(*text)));
    }
    TypingGuard typing(at.engine, step.source);
    const uint64_t deadline = at.engine.clock->now_ms() + step.typing_ms;
    const size_t shown = common_prefix_chars(current, *text);
    if (shown >= typing_text_at("", *text, 0).total) {
        StepResult applied =
            apply_step_command(at, set_text_command(step.source, std::move(*text)));
        if (!applied) {
            return applied;
        }
        return wait_until_instant(at, deadline);
    }
    const int64_t started = at.engine.clock->unix_ms();
    StepResult typed =
        apply_step_command(at, Command(TypeText{step.source, *text, static_cast<uint32_t>(shown),
                                                step.typing_ms, started}));
    if (!typed) {
        return typed;
    }
    StepResult waited = wait_until_instant(at, deadline);
    if (!waited || !*waited) {
        // Interrupted: the text completes at once; a refusal here is not reported.
        (void)apply_put_back(at.engine, at.rule, at.counter,
                             {Command(FinishTyping{step.source, started})}, at.fire);
    }
    return waited;
}

StepResult show_in_mirror(StepRun& at, const StepShowInMirror& step) {
    std::optional<Uuid> screen = step.source ? step.source : at.fire.screen;
    if (!screen) {
        return std::unexpected("step " + std::to_string(at.counter) +
                               " shows the screen that saw it, but this run wasn't started by a "
                               "screen");
    }
    return apply_step_command(
        at, Command(SetProperty{step.mirror, "source", Value(PropertyNodeRef{*screen})}));
}

StepResult rewind_filter(StepRun& at, const ModelState& state, const StepRewindFilter& step) {
    const Filter* filter = find_filter(state, step.filter);
    if (!filter) {
        return missing(at, "the effect it rewinds no longer exists");
    }
    if (filter->type_id != "tandra.filter.develop") {
        at.run.message = step_failure(at.counter, filter->name +
                                                      " has nothing to rewind (only an Instant "
                                                      "film does); left as it is");
        return true;
    }
    return apply_step_command(at, Command(RewindFilter{step.filter}));
}

StepResult wait_transition(StepRun& at, const StepWaitTransition& step) {
    const uint64_t give_up = at.engine.clock->now_ms() + 60'000;
    if (step.item) {
        for (;;) {
            const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
            auto item = layer(at, *state, *step.item);
            if (!item) {
                return missing(at, "the layer it waits for no longer exists");
            }
            const LayerPresence presence = layer_presence_at(*item, at.engine.clock->unix_ms());
            if (presence.state != LayerPresence::State::in_transition) {
                return true;
            }
            const uint64_t now = at.engine.clock->now_ms();
            if (now >= give_up) {
                return true;
            }
            const uint64_t slice = std::clamp<uint64_t>(presence.left_ms, 1, 50);
            StepResult waited = wait_until_instant(at, std::min(give_up, now + slice));
            if (!waited || !*waited) {
                return waited;
            }
        }
    }
    const SwitchRecord record = *at.engine.switch_record.strict();
    if (record.at_ms && record.timed) {
        StepResult waited =
            wait_until_instant(at, std::min(give_up, *record.at_ms + record.duration_ms));
        if (!waited || !*waited) {
            return waited;
        }
    }
    std::shared_ptr<EngineHost> host = *at.engine.host.strict();
    if (!host) {
        return true;
    }
    // A switch of the last 100 ms may not have started its transition yet: look for 50 ms more.
    const uint64_t now = at.engine.clock->now_ms();
    const bool fresh = record.at_ms && now - *record.at_ms < 100;
    const uint64_t grace_until = fresh ? now + 50 : now;
    for (;;) {
        const std::optional<bool> running = host->transition_running();
        const uint64_t at_now = at.engine.clock->now_ms();
        if (!running || (!*running && at_now >= grace_until) || at_now >= give_up) {
            return true;
        }
        StepResult waited = wait_until_instant(at, std::min(give_up, at_now + 4));
        if (!waited || !*waited) {
            return waited;
        }
    }
}

}  // namespace

std::optional<StepResult> run_studio_step(StepRun& at, const Step& step) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    return std::visit(
        [&](const auto& s) -> std::optional<StepResult> {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, StepMoveToFraming>) {
                return apply_step_command(at,
                                          Command(MoveToFraming{s.item, s.framing, std::nullopt}));
            } else if constexpr (std::is_same_v<S, StepFadeFilter>) {
                FadeFilterProperty fade;
                fade.filter = s.filter;
                fade.key = s.key;
                fade.to = s.to;
                fade.duration_ms = s.duration_ms;
                if (s.easing) {
                    fade.easing = *s.easing;
                }
                return apply_step_command(at, Command(std::move(fade)));
            } else if constexpr (std::is_same_v<S, StepReplayFilter>) {
                if (!find_filter(*state, s.filter)) {
                    return missing(at, "the effect it replays no longer exists");
                }
                return apply_step_command(at, Command(ReplayFilter{s.filter, std::nullopt}));
            } else if constexpr (std::is_same_v<S, StepRewindFilter>) {
                return rewind_filter(at, *state, s);
            } else if constexpr (std::is_same_v<S, StepShowInMirror>) {
                return show_in_mirror(at, s);
            } else if constexpr (std::is_same_v<S, StepSetItemVisible>) {
                return apply_step_command(at, Command(SetItemVisible{s.item, s.visible, true}));
            } else if constexpr (std::is_same_v<S, StepToggleItem>) {
                auto item = layer(at, *state, s.item);
                if (!item) {
                    return missing(at, "the layer it shows or hides no longer exists");
                }
                return apply_step_command(at,
                                          Command(SetItemVisible{s.item, !item->visible, true}));
            } else if constexpr (std::is_same_v<S, StepRestartItem>) {
                auto item = layer(at, *state, s.item);
                if (!item) {
                    return missing(at, "the layer it restarts no longer exists");
                }
                return item->visible
                           ? apply_step_command(at, Command(RestartItem{s.item}))
                           : apply_step_command(at, Command(SetItemVisible{s.item, true, true}));
            } else if constexpr (std::is_same_v<S, StepSwitchScene>) {
                return switch_scene(at, s);
            } else if constexpr (std::is_same_v<S, StepSetFilterEnabled>) {
                return apply_step_command(at, Command(SetFilterEnabled{s.filter, s.enabled}));
            } else if constexpr (std::is_same_v<S, StepToggleFilter>) {
                const Filter* filter = find_filter(*state, s.filter);
                if (!filter) {
                    return missing(at, "the effect it turns on or off no longer exists");
                }
                return apply_step_command(at,
                                          Command(SetFilterEnabled{s.filter, !filter->enabled}));
            } else if constexpr (std::is_same_v<S, StepSetText>) {
                return set_text(at, s);
            } else if constexpr (std::is_same_v<S, StepWaitTransition>) {
                return wait_transition(at, s);
            } else {
                return std::nullopt;
            }
        },
        static_cast<const StepVariant&>(step));
}

}  // namespace tandra
