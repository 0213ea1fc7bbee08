#include "automation/engine/runs/run_thread.h"

#include <algorithm>
#include <exception>

#include "automation/engine/engine_state.h"
#include "base/named_lock.h"
#include "automation/engine/runs/put_back.h"
#include "automation/engine/runs/run_values.h"
#include "automation/engine/steps/step_runner.h"
#include "model/rules/step_operations.h"

namespace tandra {

namespace {

// Whether this run is first in its rule's list of active runs.
bool first_in_line(EngineState& engine, const Uuid& rule, uint64_t number) {
    auto active = engine.active.strict();
    auto found = active->find(rule);
    return found != active->end() && !found->second.empty() &&
           found->second.front().run == number;
}

void leave_active(EngineState& engine, const Uuid& rule, uint64_t number) {
    {
        auto active = engine.active.strict();
        if (auto found = active->find(rule); found != active->end()) {
            std::erase_if(found->second, [&](const ActiveRun& run) { return run.run == number; });
        }
    }
    engine.clock->wake();  // the next run of the rule, or a put back, waits for this
}

}  // namespace

std::optional<std::string> run_rule_body(EngineState& engine, const Rule& rule,
                                         const std::atomic<bool>& cancel,
                                         const FireContext& context, RunState& run) {
    std::optional<std::string> message;
    if (run_should_stop(engine, cancel)) {
        // Nothing ran; the (empty) put-back stack is unwound below all the same.
    } else if (context.error) {
        message = context.error;
    } else if (std::max(step_list_depth(rule.steps), step_list_depth(rule.else_steps)) >
               most_nesting) {
        message = "blocks can nest at most 8 levels";
    } else {
        const std::vector<Step>& steps =
            !context.only_if || *context.only_if ? rule.steps : rule.else_steps;
        uint64_t counter = 0;
        StepRun at{engine, rule, cancel, context, counter, run};
        StepResult result = run_steps(at, steps);
        if (!result) {
            message = result.error();
        }
    }
    std::optional<std::string> put_back = unwind_put_backs(engine, rule, context, run);
    if (message && put_back) {
        return *message + "; " + *put_back;
    }
    return message ? message : put_back;
}

namespace {

void run_to_its_end(EngineState& engine, RunStart& start);

}  // namespace

void run_thread(const std::shared_ptr<EngineState>& engine_share, RunStart start) {
    EngineState& engine = *engine_share;
    try {
        run_to_its_end(engine, start);
    } catch (const BrokenLock&) {
        throw;  // fatal, with the lock's name
    } catch (const std::exception& failure) {
        // The run still ends in the history and leaves its rule's list, so no later run of the
        // rule waits for it.
        RunRecord& record = start.record;
        record.finished_ms = engine.clock->unix_ms();
        record.outcome = RunOutcome::failed;
        record.message = std::string("the run failed: ") + failure.what();
        record_run(engine, record);
        leave_active(engine, start.rule.id, record.run);
    }
}

namespace {

void run_to_its_end(EngineState& engine, RunStart& start) {
    const Uuid rule_id = start.rule.id;
    const uint64_t number = start.record.run;
    if (start.wait_for_turn) {
        engine.clock->wait_for([&] {
            return start.cancel->load() || first_in_line(engine, rule_id, number);
        });
    }
    RunState run;
    run.started_ms = engine.clock->now_ms();
    std::optional<std::string> message =
        run_rule_body(engine, start.rule, *start.cancel, start.context, run);
    RunRecord& record = start.record;
    record.finished_ms = engine.clock->unix_ms();
    const bool cancelled = start.cancel->load() || engine.stopping.load();
    if (message) {
        record.outcome = cancelled ? RunOutcome::canceled : RunOutcome::failed;
        record.message = std::move(message);
    } else if (cancelled) {
        record.outcome = RunOutcome::canceled;
    } else if (start.context.only_if == false && start.rule.else_steps.empty()) {
        record.outcome = RunOutcome::skipped;
        record.message = "the condition was not met";
    } else {
        record.outcome = RunOutcome::done;
    }
    record.steps = std::move(run.steps);
    for (ConditionRecord& entry : run.conditions) {
        if (record.conditions.size() >= condition_log_limit) {
            break;
        }
        record.conditions.push_back(std::move(entry));
    }
    record_run(engine, record);
    leave_active(engine, rule_id, number);
}

}  // namespace

void put_back_thread(const std::shared_ptr<EngineState>& engine_share, PutBackStart start) {
    EngineState& engine = *engine_share;
    // The runs were just cancelled; one still going after 2 s does not hold the put back up.
    engine.clock->wait_until(engine.clock->now_ms() + 2000, [&] {
        auto active = engine.active.strict();
        auto found = active->find(start.rule);
        return found == active->end() || found->second.empty();
    });
    uint64_t number = 0;
    {
        auto counter = engine.run_counter.strict();
        number = ++*counter;
    }
    RunRecord record;
    record.run = number;
    record.rule = start.rule;
    record.rule_name = start.rule_name;
    record.because = start.label;
    record.started_ms = engine.clock->unix_ms();
    record_run(engine, record);

    std::vector<Command> kept;
    size_t left_alone = 0;
    {
        std::lock_guard lock(start.record->lock);
        kept = start.record->restore;
        if (start.record->leave_user_changes) {
            kept = unchanged_restores(start.record->restore, start.record->expected,
                                      *engine_snapshot(engine));
            left_alone = start.record->restore.size() - kept.size();
        }
    }
    record.outcome = RunOutcome::done;
    if (left_alone > 0 && kept.empty()) {
        record.message = "nothing put back: you changed it since";
    } else if (left_alone > 0) {
        record.message = "left alone " + std::to_string(left_alone) +
                         (left_alone == 1 ? " thing" : " things") + " you changed since";
    }
    if (!kept.empty()) {
        Transaction transaction{start.rule_name + " (put back)",
                                Origin(origins::Automation{start.rule}), std::move(kept),
                                std::nullopt};
        TransactionResult answer = submit_transaction(engine.model, std::move(transaction));
        if (const auto* rejected = std::get_if<transaction_results::Rejected>(&answer)) {
            record.outcome = RunOutcome::failed;
            record.message =
                "couldn't put everything back: " + describe_command_error(rejected->error);
        }
    }
    record.finished_ms = engine.clock->unix_ms();
    record_run(engine, record);
}

}  // namespace tandra
