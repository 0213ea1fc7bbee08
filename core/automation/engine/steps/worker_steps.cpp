// The steps that reach beyond the model: sound, outputs, media, screenshots, stills, replays and
// timers.
// The workers they call are found under their locks and called with no engine lock held.

#include <cstdio>

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/run_values.h"
#include "automation/engine/steps/step_runner.h"
#include "base/clock.h"
#include "model/edit/sources/still_plan.h"
#include "model/rules/step_operations.h"
#include "model/text_tokens/shot_file_names.h"
#include "model/text_tokens/text_tokens_clock.h"

namespace tandra {

namespace {

using commands::SetAudio;
using commands::Timer;

StepResult set_muted(StepRun& at, const StepSetMuted& step) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    const auto* source = state->sources.find(step.source);
    if (!source) {
        return std::unexpected(step_failure(at.counter, "the source it mutes no longer exists"));
    }
    if (!(*source)->audio) {
        return std::unexpected(
            step_failure(at.counter, std::string((*source)->name.text()) + " has no sound"));
    }
    const bool muted = step.to == Switch::toggle ? !(*source)->audio->muted : step.to == Switch::on;
    return apply_step_command(
        at, Command(SetAudio{step.source, AudioField(audio_fields::Muted{muted})}));
}

StepResult restart_media(StepRun& at, const StepRestartMedia& step) {
    auto host = host_for(at.engine, at.counter, "restarting media");
    if (!host) {
        return std::unexpected(host.error());
    }
    if (auto done = (*host)->restart_media(step.source); !done) {
        return std::unexpected(step_failure(at.counter, done.error()));
    }
    return true;
}

StepResult output(StepRun& at, const StepOutput& step) {
    auto host = host_for(at.engine, at.counter, "starting or stopping an output");
    if (!host) {
        return std::unexpected(host.error());
    }
    bool on = step.to == Switch::on;
    if (step.to == Switch::toggle) {
        std::optional<bool> now = (*host)->output_on(step.output);
        if (!now) {
            return std::unexpected(output_unknown_message(at.counter, step.output));
        }
        on = !*now;
    }
    std::fprintf(stderr, "automation \"%s\": turning %s %s\n", at.rule.name.c_str(),
                 std::string(output_message_name(step.output)).c_str(), on ? "on" : "off");
    if (auto done = (*host)->set_output(step.output, on); !done) {
        return std::unexpected(step_failure(at.counter, done.error()));
    }
    return true;
}

StepResult screenshot(StepRun& at, const StepScreenshot& step) {
    std::shared_ptr<EngineShooter> shooter = *at.engine.shooter.strict();
    if (!shooter) {
        return std::unexpected(
            step_failure(at.counter, "screenshots need the GPU preview running"));
    }
    auto saved = shooter->shoot(step.of, step.folder, step.save);
    if (!saved) {
        return std::unexpected(step_failure(at.counter, saved.error()));
    }
    std::string paths;
    for (const std::string& path : *saved) {
        paths += (paths.empty() ? "" : "\n") + path;
    }
    at.run.outputs["output.path"] = saved->empty() ? std::string() : saved->front();
    at.run.outputs["output.paths"] = std::move(paths);
    return true;
}

// The date and time placeholders of each folder of the template, filled with the engine's time.
std::string expand_save_path(const EngineState& engine, std::string_view save_to) {
    const ManualClock moment(engine.clock->unix_ms());
    return expand_folder_tokens(save_to, local_now(moment));
}

StepResult freeze_still(StepRun& at, const StepFreezeStill& step) {
    {
        const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
        std::optional<std::string> refused = check_ref_in_collection(*state, step.of);
        if (!refused) {
            refused = check_still_into(*state, step.into);
        }
        if (refused) {
            return std::unexpected(step_failure(at.counter, *refused));
        }
    }
    std::shared_ptr<EngineFreezer> freezer = *at.engine.freezer.strict();
    if (!freezer) {
        return std::unexpected(
            step_failure(at.counter, "freezing a still needs the GPU preview running"));
    }
    std::optional<std::string> save_path;
    if (step.save_to) {
        save_path = expand_save_path(at.engine, *step.save_to);
    }
    auto still = freezer->freeze(step.of, save_path);
    if (!still) {
        return std::unexpected(step_failure(at.counter, still.error()));
    }
    // Taking the still may have taken a while: the plan reads the collection as it is now.
    auto plan = plan_still(*engine_snapshot(at.engine), step.of, *still, step.into);
    if (!plan) {
        return std::unexpected(step_failure(at.counter, plan.error()));
    }
    StepResult applied = apply_step_commands(at, std::move(plan->commands));
    if (!applied) {
        return applied;
    }
    at.run.outputs["output.path"] = std::move(*still);
    at.run.outputs["output.source"] = uuid_text(plan->source);
    return true;
}

StepResult save_replay(StepRun& at, const StepSaveReplay& step) {
    std::shared_ptr<EngineReplaySaver> saver = *at.engine.replay_saver.strict();
    if (!saver) {
        return std::unexpected(
            step_failure(at.counter, "saving a replay needs the GPU preview running"));
    }
    auto saved = saver->save(step.folder, step.name);
    if (!saved) {
        return std::unexpected(step_failure(at.counter, saved.error()));
    }
    at.run.outputs["output.path"] = std::move(*saved);
    return true;
}

StepResult timer(StepRun& at, const StepTimer& step) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    const auto* source = state->sources.find(step.source);
    if (!source) {
        return std::unexpected(step_failure(at.counter, "the timer it changes no longer exists"));
    }
    if ((*source)->type_id != "tandra.timer") {
        return std::unexpected(
            step_failure(at.counter, std::string((*source)->name.text()) + " isn't a Timer"));
    }
    const TimerOp op =
        scale_timer_ms(step.op, step.per_amount, trigger_amount(at.fire.trigger_fields));
    return apply_step_command(at, Command(Timer{step.source, std::nullopt, op}));
}

}  // namespace

std::optional<StepResult> run_worker_step(StepRun& at, const Step& step) {
    return std::visit(
        [&](const auto& s) -> std::optional<StepResult> {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, StepSetMuted>) {
                return set_muted(at, s);
            } else if constexpr (std::is_same_v<S, StepSetVolume>) {
                return apply_step_command(
                    at, Command(SetAudio{s.source, AudioField(audio_fields::GainDb{s.gain_db})}));
            } else if constexpr (std::is_same_v<S, StepRestartMedia>) {
                return restart_media(at, s);
            } else if constexpr (std::is_same_v<S, StepOutput>) {
                return output(at, s);
            } else if constexpr (std::is_same_v<S, StepScreenshot>) {
                return screenshot(at, s);
            } else if constexpr (std::is_same_v<S, StepFreezeStill>) {
                return freeze_still(at, s);
            } else if constexpr (std::is_same_v<S, StepSaveReplay>) {
                return save_replay(at, s);
            } else if constexpr (std::is_same_v<S, StepTimer>) {
                return timer(at, s);
            } else {
                return std::nullopt;
            }
        },
        static_cast<const StepVariant&>(step));
}

}  // namespace tandra
