#include "automation/engine/runs/put_back.h"

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/run_thread.h"
#include "automation/engine/steps/step_runner.h"
#include "model/rules/step_operations.h"
#include "model/scans/main_program_scene.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

using commands::FinishTyping;
using commands::RestartItem;
using commands::SetAudio;
using commands::SetFilterEnabled;
using commands::SetItemVisible;
using commands::SetProgram;
using commands::SetProgramWith;
using commands::SetProperty;
using commands::TypeText;

std::optional<bool> muted_of(const ModelState& state, const Uuid& source) {
    const auto* found = state.sources.find(source);
    if (!found || !(*found)->audio) {
        return std::nullopt;
    }
    return (*found)->audio->muted;
}

Command muted_command(const Uuid& source, bool muted) {
    return Command(SetAudio{source, AudioField(audio_fields::Muted{muted})});
}

// The thing a restore command sets, as it stands in `state`.
ExpectedValue current_value(const Command& command, const ModelState& state) {
    if (const auto* visible = std::get_if<SetItemVisible>(&command)) {
        auto found = scene_item_lookup(state, visible->item);
        if (!found) {
            return std::nullopt;
        }
        return Command(SetItemVisible{visible->item, found->item.visible, false});
    }
    if (const auto* program = std::get_if<SetProgram>(&command)) {
        const Uuid* scene = state.program.find(program->canvas);
        if (!scene) {
            return std::nullopt;
        }
        return Command(SetProgram{program->canvas, *scene});
    }
    if (const auto* filter = std::get_if<SetFilterEnabled>(&command)) {
        const Filter* found = find_filter(state, filter->filter);
        if (!found) {
            return std::nullopt;
        }
        return Command(SetFilterEnabled{filter->filter, found->enabled});
    }
    if (const auto* audio = std::get_if<SetAudio>(&command)) {
        if (auto muted = muted_of(state, audio->source)) {
            return muted_command(audio->source, *muted);
        }
    }
    return std::nullopt;
}

void add_restore(std::vector<Command>& out, Command command) {
    for (const Command& kept : out) {
        if (kept == command) {
            return;  // the first value the thing had is the one to go back to
        }
    }
    out.push_back(std::move(command));
}

}  // namespace

std::vector<Command> restore_commands_for(const ModelState& state,
                                          const std::vector<Step>& steps) {
    std::vector<const Step*> all;
    flatten_steps(steps, all);
    std::vector<Command> out;
    for (const Step* step : all) {
        std::optional<Uuid> item;
        if (const auto* visible = std::get_if<StepSetItemVisible>(step)) {
            item = visible->item;
        } else if (const auto* toggle = std::get_if<StepToggleItem>(step)) {
            item = toggle->item;
        }
        if (item) {
            if (auto found = scene_item_lookup(state, *item)) {
                add_restore(out, Command(SetItemVisible{*item, found->item.visible, false}));
            }
            continue;
        }
        if (std::holds_alternative<StepSwitchScene>(*step)) {
            const Canvas* canvas = main_canvas(state);
            if (auto scene = main_program_scene(state); canvas && scene) {
                add_restore(out, Command(SetProgram{canvas->id, *scene}));
            }
            continue;
        }
        std::optional<Uuid> filter;
        if (const auto* set = std::get_if<StepSetFilterEnabled>(step)) {
            filter = set->filter;
        } else if (const auto* toggle = std::get_if<StepToggleFilter>(step)) {
            filter = toggle->filter;
        }
        if (filter) {
            if (const Filter* found = find_filter(state, *filter)) {
                add_restore(out, Command(SetFilterEnabled{*filter, found->enabled}));
            }
            continue;
        }
        if (const auto* muted = std::get_if<StepSetMuted>(step)) {
            if (auto now = muted_of(state, muted->source)) {
                add_restore(out, muted_command(muted->source, *now));
            }
        }
    }
    return out;
}

std::vector<ExpectedValue> expected_values_of(const std::vector<Command>& restore,
                                              const ModelState& state) {
    std::vector<ExpectedValue> out;
    out.reserve(restore.size());
    for (const Command& command : restore) {
        out.push_back(current_value(command, state));
    }
    return out;
}

std::vector<Command> unchanged_restores(const std::vector<Command>& restore,
                                        const std::vector<ExpectedValue>& expected,
                                        const ModelState& state) {
    std::vector<Command> kept;
    for (size_t i = 0; i < restore.size(); ++i) {
        const ExpectedValue now = current_value(restore[i], state);
        const ExpectedValue& then = i < expected.size() ? expected[i] : ExpectedValue();
        if (then && !now) {
            continue;  // it existed and is gone
        }
        if (now == then) {
            kept.push_back(restore[i]);
        }
    }
    return kept;
}

std::optional<std::string> apply_put_back(EngineState& engine, const Rule& rule,
                                          uint64_t step_number, std::vector<Command> commands,
                                          const FireContext& context) {
    bool switches = false;
    for (const Command& command : commands) {
        switches = switches || std::holds_alternative<SetProgram>(command) ||
                   std::holds_alternative<SetProgramWith>(command);
    }
    Transaction transaction{rule.name, Origin(origins::Automation{rule.id}), std::move(commands),
                            std::nullopt};
    TransactionResult answer;
    {
        // Held across the exchange: the switch is remembered before its notice is handled.
        auto origins = engine.scene_origins.strict();
        answer = submit_transaction(engine.model, std::move(transaction));
        if (const auto* committed = std::get_if<transaction_results::Committed>(&answer);
            committed && switches) {
            const uint64_t revision = committed->rev;
            std::erase_if(*origins, [&](const auto& entry) {
                return entry.first < revision && revision - entry.first > 511;
            });
            (*origins)[revision] = context;
        }
    }
    if (std::holds_alternative<transaction_results::Committed>(answer)) {
        if (context.put_back) {
            const std::shared_ptr<const ModelState> now = engine_snapshot(engine);
            std::lock_guard lock(context.put_back->lock);
            context.put_back->expected = expected_values_of(context.put_back->restore, *now);
        }
        return std::nullopt;
    }
    if (const auto* rejected = std::get_if<transaction_results::Rejected>(&answer)) {
        return step_failure(step_number, describe_command_error(rejected->error));
    }
    // Nothing came back: nothing to apply, or the model has ended.
    return engine.stopping ? std::optional<std::string>("Studio is closing") : std::nullopt;
}

void record_put_back(EngineState& engine, const ModelState& state, const Rule& rule,
                     std::string label) {
    if (!rule.put_back) {
        return;
    }
    auto record = std::make_shared<PutBackRecord>();
    record->restore = restore_commands_for(state, rule.steps);
    record->expected = expected_values_of(record->restore, state);
    record->label = std::move(label);
    record->leave_user_changes = rule.leave_user_changes;
    auto journal = engine.put_backs.strict();
    (*journal)[rule.id] = std::move(record);
}

void put_back_rule(EngineState& engine, const Uuid& rule, const ModelState& state) {
    cancel_rule_runs(engine, rule);
    std::shared_ptr<PutBackRecord> record;
    {
        auto journal = engine.put_backs.strict();
        auto found = journal->find(rule);
        if (found == journal->end()) {
            return;
        }
        record = std::move(found->second);
        journal->erase(found);
    }
    std::string label;
    {
        std::lock_guard lock(record->lock);
        label = record->label;
    }
    const auto* found = state.rules.find(rule);
    PutBackStart start{rule, found ? (*found)->name : std::string(), std::move(label),
                       std::move(record)};
    std::shared_ptr<EngineState> share = engine.shared_from_this();
    engine.threads.spawn("tandra-automation-putback",
                         [share, start = std::move(start)]() mutable {
                             put_back_thread(share, std::move(start));
                         });
}

std::optional<std::string> unwind_put_backs(EngineState& engine, const Rule& rule,
                                            const FireContext& context, RunState& run) {
    std::optional<std::string> message;
    while (!run.put_back.empty()) {
        PutBackEntry entry = std::move(run.put_back.back());
        run.put_back.pop_back();
        std::vector<Command> kept = entry.restore;
        if (rule.leave_user_changes) {
            kept = unchanged_restores(entry.restore, entry.expected, *engine_snapshot(engine));
        }
        if (kept.empty()) {
            continue;
        }
        if (auto error = apply_put_back(engine, rule, 0, std::move(kept), context)) {
            message = "couldn't put everything back: " + *error;
        }
    }
    return message;
}

}  // namespace tandra
