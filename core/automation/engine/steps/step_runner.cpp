#include "automation/engine/steps/step_runner.h"

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/put_back.h"

namespace tandra {

namespace {

LogicValues changed_outputs(const LogicValues& before, const LogicValues& after) {
    LogicValues changed;
    for (const auto& [name, value] : after) {
        auto old = before.find(name);
        if (old == before.end() || !(old->second == value)) {
            changed.emplace(name, value);
        }
    }
    return changed;
}

}  // namespace

std::string step_failure(uint64_t step, std::string_view error) {
    return "step " + std::to_string(step) + ": " + std::string(error);
}

StepResult apply_step_commands(StepRun& at, std::vector<Command> commands) {
    if (auto error = apply_put_back(at.engine, at.rule, at.counter, std::move(commands), at.fire)) {
        return std::unexpected(*error);
    }
    return true;
}

StepResult apply_step_command(StepRun& at, Command command) {
    std::vector<Command> commands;
    commands.push_back(std::move(command));
    return apply_step_commands(at, std::move(commands));
}

std::string describe_command_error(const CommandError& error) {
    if (std::holds_alternative<command_errors::UnknownNode>(error)) {
        return "the layer, framing, filter or scene it uses no longer exists";
    }
    return command_error_text(error);
}

std::expected<std::shared_ptr<EngineHost>, std::string> host_for(EngineState& engine,
                                                                 uint64_t step,
                                                                 std::string_view purpose) {
    std::shared_ptr<EngineHost> host = *engine.host.strict();
    if (!host) {
        return std::unexpected(step_failure(step, std::string(purpose) +
                                                      " needs Studio's outputs running"));
    }
    return host;
}

std::string_view output_message_name(OutputKind kind) {
    switch (kind) {
        case OutputKind::stream: return "streaming";
        case OutputKind::record: return "recording";
        case OutputKind::replay_buffer: return "the replay buffer";
        case OutputKind::virtual_camera: return "the virtual camera";
    }
    return "the output";
}

std::string output_unknown_message(uint64_t step, OutputKind kind) {
    return step_failure(step, "Studio can't tell whether " +
                                  std::string(output_message_name(kind)) + " is on");
}

std::expected<void, std::string> check_run_time(const EngineState& engine, const RunState& run) {
    const uint64_t now = engine.clock->now_ms();
    if (now > run.started_ms && now - run.started_ms >= run_time_limit_ms) {
        return std::unexpected("the run reached its one-hour time limit");
    }
    return {};
}

StepResult wait_until_instant(StepRun& at, uint64_t deadline_ms) {
    EngineState& engine = at.engine;
    // The one-hour limit ends a wait too: the run's deadline is the earlier of the two.
    const uint64_t limit = at.run.started_ms + run_time_limit_ms;
    const bool stopped = engine.clock->wait_until(std::min(deadline_ms, limit), [&] {
        return run_should_stop(engine, at.cancel);
    });
    if (stopped) {
        return false;
    }
    if (auto in_time = check_run_time(engine, at.run); !in_time) {
        return std::unexpected(in_time.error());
    }
    return !run_should_stop(engine, at.cancel);
}

StepResult wait_in_run(StepRun& at, uint64_t ms) {
    const uint64_t now = at.engine.clock->now_ms();
    const uint64_t deadline = ms > UINT64_MAX - now ? UINT64_MAX : now + ms;
    return wait_until_instant(at, deadline);
}

StepResult run_steps(StepRun& at, const std::vector<Step>& steps) {
    EngineState& engine = at.engine;
    for (const Step& step : steps) {
        if (run_should_stop(engine, at.cancel) || at.run.stopped) {
            return false;
        }
        if (auto in_time = check_run_time(engine, at.run); !in_time) {
            return std::unexpected(in_time.error());
        }
        if (at.counter >= most_steps_per_run) {
            return std::unexpected("the run reached its 10000-step limit");
        }
        const uint64_t number = ++at.counter;
        StepRecord record;
        record.step = number;
        record.started_ms = engine.clock->now_ms();
        const LogicValues before = at.run.outputs;
        at.run.message.reset();
        StepResult result = run_step(at, step);
        record.finished_ms = engine.clock->now_ms();
        record.outputs = changed_outputs(before, at.run.outputs);
        if (!result) {
            record.outcome = RunOutcome::failed;
            record.message = result.error();
        } else {
            record.outcome = !*result && run_should_stop(engine, at.cancel) ? RunOutcome::canceled
                                                                             : RunOutcome::done;
            record.message = std::exchange(at.run.message, std::nullopt);
        }
        // A nested list's records come first; this step's record goes where it ran.
        at.run.steps.push_back(std::move(record));
        if (!result || !*result) {
            return result;
        }
    }
    return true;
}

StepResult run_step(StepRun& at, const Step& step) {
    if (std::holds_alternative<StepUnknown>(step)) {
        return std::unexpected("this step needs a newer version of Studio");
    }
    if (auto flow = run_flow_step(at, step)) {
        return *flow;
    }
    if (auto studio = run_studio_step(at, step)) {
        return *studio;
    }
    if (auto worker = run_worker_step(at, step)) {
        return *worker;
    }
    if (auto effect = run_effect_step(at, step)) {
        return *effect;
    }
    if (auto plugin = run_plugin_step(at, step)) {
        return *plugin;
    }
    return std::unexpected(step_failure(at.counter, "Studio can't run this kind of step yet"));
}

}  // namespace tandra
