// The steps that shape a run: waits, conditions, loops, labels, stop, variables and "for", which
// does one action for a while and then puts it back.

#include <algorithm>
#include <cmath>
#include <random>

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/evaluate_test.h"
#include "automation/engine/runs/put_back.h"
#include "automation/engine/runs/run_values.h"
#include "automation/engine/steps/step_runner.h"
#include "automation/variables/session_variables.h"
#include "model/rules/step_operations.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

std::expected<void, std::string> count_loop_round(StepRun& at) {
    if (auto in_time = check_run_time(at.engine, at.run); !in_time) {
        return in_time;
    }
    if (at.run.iterations >= most_loop_rounds) {
        return std::unexpected("loops can run at most 1000 iterations per run");
    }
    ++at.run.iterations;
    return {};
}

TestResult condition(StepRun& at, const Condition& when) {
    return evaluate_test(at.engine, when, at.counter, at.fire, at.run);
}

StepResult wait(StepRun& at, const StepWait& step) {
    uint64_t ms = step.ms;
    if (step.max_ms && *step.max_ms > step.ms) {
        thread_local std::minstd_rand random{std::random_device{}()};
        ms += std::uniform_int_distribution<uint64_t>(0, *step.max_ms - step.ms)(random);
    }
    return wait_in_run(at, ms);
}

StepResult wait_until(StepRun& at, const StepWaitUntil& step) {
    const uint64_t number = at.counter;
    const uint64_t now = at.engine.clock->now_ms();
    const uint64_t deadline = now + step.timeout_ms;
    for (;;) {
        if (run_should_stop(at.engine, at.cancel)) {
            return false;
        }
        if (auto in_time = check_run_time(at.engine, at.run); !in_time) {
            return std::unexpected(in_time.error());
        }
        TestResult holds = condition(at, step.when);
        if (!holds) {
            return std::unexpected(holds.error());
        }
        if (*holds) {
            return true;
        }
        if (at.engine.clock->now_ms() >= deadline) {
            const std::string text =
                step_failure(number, "the condition did not become true before the timeout");
            if (step.on_timeout == OnTimeout::fail) {
                return std::unexpected(text);
            }
            at.run.message = text + "; carried on";
            return true;
        }
        // The condition reads the live studio: look again after a short pause on the clock.
        StepResult waited = wait_until_instant(at, std::min(deadline, at.engine.clock->now_ms() + 2));
        if (!waited || !*waited) {
            return waited;
        }
    }
}

StepResult repeat(StepRun& at, const StepRepeat& step) {
    auto times = evaluate_expression(step.times, run_variables(at.engine, at.fire, at.run));
    if (!times) {
        return std::unexpected(times.error());
    }
    const double* n = std::get_if<double>(&*times);
    if (!n || std::isnan(*n) || *n < 0 || std::trunc(*n) != *n) {
        return std::unexpected("repeat needs a whole, nonnegative number");
    }
    if (*n > static_cast<double>(most_loop_rounds)) {
        return std::unexpected("loops can run at most 1000 iterations");
    }
    const auto rounds = static_cast<uint64_t>(*n);
    for (uint64_t round = 0; round < rounds; ++round) {
        if (auto counted = count_loop_round(at); !counted) {
            return std::unexpected(counted.error());
        }
        StepResult result = run_steps(at, step.steps);
        if (!result || !*result) {
            return result;
        }
    }
    return true;
}

StepResult loop_while(StepRun& at, const StepWhile& step) {
    TestResult holds = condition(at, step.when);
    while (holds && *holds) {
        if (run_should_stop(at.engine, at.cancel) || at.run.stopped) {
            return false;
        }
        if (auto counted = count_loop_round(at); !counted) {
            return std::unexpected(counted.error());
        }
        StepResult result = run_steps(at, step.steps);
        if (!result || !*result) {
            return result;
        }
        holds = condition(at, step.when);
    }
    if (!holds) {
        return std::unexpected(holds.error());
    }
    return true;
}

StepResult if_step(StepRun& at, const StepIf& step) {
    TestResult holds = condition(at, step.when);
    if (!holds) {
        return std::unexpected(holds.error());
    }
    return run_steps(at, *holds ? step.then : step.otherwise);
}

StepResult stop(StepRun& at, const StepStop& step) {
    at.run.stopped = true;
    if (step.message) {
        return std::unexpected(*step.message);
    }
    return false;
}

StepResult label(StepRun& at, const StepLabel& step) {
    if (at.run.outputs.size() >= most_run_outputs) {
        return std::unexpected("a run keeps at most 500 step outputs");
    }
    if (!is_valid_variable_name(step.name)) {
        return std::unexpected("choose a valid step label");
    }
    static constexpr const char* moved[] = {"path", "paths", "tile"};
    for (const char* name : moved) {
        at.run.outputs.erase(std::string("output.") + name);
    }
    StepResult result = run_steps(at, std::vector<Step>{*step.action});
    if (!result) {
        return result;
    }
    for (const char* name : moved) {
        auto node = at.run.outputs.extract(std::string("output.") + name);
        if (!node.empty()) {
            at.run.outputs["steps." + step.name + "." + name] = std::move(node.mapped());
        }
    }
    at.run.outputs["steps." + step.name + ".ok"] = LogicValue(*result);
    return result;
}

StepResult assign(StepRun& at, const StepAssign& step) {
    if (!is_valid_variable_name(step.name)) {
        return std::unexpected("choose a valid variable name");
    }
    auto value = evaluate_expression(step.value, run_variables(at.engine, at.fire, at.run));
    if (!value) {
        return std::unexpected(value.error());
    }
    auto session = at.engine.session_variables.strict();
    LogicValues& target = step.scope == VariableScope::local ? at.run.locals : *session;
    if (target.size() >= most_scope_variables && !target.contains(step.name)) {
        return std::unexpected("a run or session keeps at most 500 variables");
    }
    target[step.name] = std::move(*value);
    return true;
}

StepResult set_stored(StepRun& at, const StepSetVariable& step) {
    auto text = render_run_text(at.engine, step.value, at.fire, at.run);
    if (!text) {
        return std::unexpected(text.error());
    }
    if (auto set = set_variable(step.name, *text); !set) {
        return std::unexpected(step_failure(at.counter, set.error()));
    }
    return true;
}

bool can_be_put_back(const Step& action) {
    return std::holds_alternative<StepMoveToFraming>(action) ||
           std::holds_alternative<StepSetItemVisible>(action) ||
           std::holds_alternative<StepSetFilterEnabled>(action) ||
           std::holds_alternative<StepSwitchScene>(action) ||
           std::holds_alternative<StepFadeFilter>(action) ||
           std::holds_alternative<StepShowInMirror>(action) ||
           std::holds_alternative<StepSetText>(action) ||
           std::holds_alternative<StepToggleItem>(action) ||
           std::holds_alternative<StepToggleFilter>(action) ||
           std::holds_alternative<StepSetMuted>(action) ||
           std::holds_alternative<StepSetVolume>(action) ||
           std::holds_alternative<StepSetPluginSetting>(action) ||
           std::holds_alternative<StepNeonColors>(action);
}

// A framing is no node of its own: it is found in the layer the action moves.
bool target_exists(const ModelState& state, const Step& action, const Uuid& target) {
    if (node_kind(state, target) != NodeKind::none) {
        return true;
    }
    const auto* move = std::get_if<StepMoveToFraming>(&action);
    if (!move || move->framing != target) {
        return false;
    }
    auto found = scene_item_lookup(state, move->item);
    return found && std::ranges::any_of(found->item.framings,
                                        [&](const Framing& f) { return f.id == target; });
}

StepResult for_a_while(StepRun& at, const StepFor& step) {
    const Step& action = *step.action;
    if (!can_be_put_back(action)) {
        return std::unexpected(
            "choose an action that can be put back (visibility, scene, text, framing, filter, "
            "mute, volume, a plugin's setting or a neon sign's colors)");
    }
    const uint64_t number = at.counter;
    std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    for (const Uuid& target : step_node_ids(action)) {
        if (!target_exists(*state, action, target)) {
            return std::unexpected("the action's target no longer exists");
        }
    }
    const std::vector<Step> one{action};
    std::vector<Command> restore = restore_commands_for(*state, one);
    if (restore.empty()) {
        return std::unexpected("this action cannot be put back");
    }
    const size_t position = at.run.put_back.size();
    at.run.put_back.push_back(PutBackEntry{restore, expected_values_of(restore, *state)});
    StepResult acted = run_steps(at, one);
    at.run.put_back[position].expected = expected_values_of(restore, *engine_snapshot(at.engine));
    if (!acted || !*acted) {
        return acted;  // the entry stays: the run's end puts it back
    }
    StepResult waited = wait_in_run(at, step.ms);
    if (!waited || !*waited) {
        return waited;
    }
    PutBackEntry entry = std::move(at.run.put_back[position]);
    at.run.put_back.erase(at.run.put_back.begin() + static_cast<std::ptrdiff_t>(position));
    std::vector<Command> kept = entry.restore;
    if (at.rule.leave_user_changes) {
        kept = unchanged_restores(entry.restore, entry.expected, *engine_snapshot(at.engine));
    }
    if (kept.empty()) {
        at.run.message = "nothing put back: you changed it since";
        return true;
    }
    if (auto error = apply_put_back(at.engine, at.rule, number, std::move(kept), at.fire)) {
        return std::unexpected(*error);
    }
    return true;
}

}  // namespace

std::optional<StepResult> run_flow_step(StepRun& at, const Step& step) {
    return std::visit(
        [&](const auto& s) -> std::optional<StepResult> {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, StepWait>) {
                return wait(at, s);
            } else if constexpr (std::is_same_v<S, StepWaitUntil>) {
                return wait_until(at, s);
            } else if constexpr (std::is_same_v<S, StepRepeat>) {
                return repeat(at, s);
            } else if constexpr (std::is_same_v<S, StepWhile>) {
                return loop_while(at, s);
            } else if constexpr (std::is_same_v<S, StepIf>) {
                return if_step(at, s);
            } else if constexpr (std::is_same_v<S, StepStop>) {
                return stop(at, s);
            } else if constexpr (std::is_same_v<S, StepLabel>) {
                return label(at, s);
            } else if constexpr (std::is_same_v<S, StepAssign>) {
                return assign(at, s);
            } else if constexpr (std::is_same_v<S, StepSetVariable>) {
                return set_stored(at, s);
            } else if constexpr (std::is_same_v<S, StepFor>) {
                return for_a_while(at, s);
            } else {
                return std::nullopt;
            }
        },
        static_cast<const StepVariant&>(step));
}

}  // namespace tandra
