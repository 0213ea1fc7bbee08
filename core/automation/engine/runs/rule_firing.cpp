#include "automation/engine/runs/rule_firing.h"

#include <algorithm>

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/evaluate_test.h"
#include "automation/engine/runs/run_thread.h"
#include "automation/engine/trigger_seam.h"

namespace tandra {

namespace {

std::optional<std::string> refusal(Concurrency concurrency, size_t active) {
    switch (concurrency) {
        case Concurrency::restart: return std::nullopt;
        case Concurrency::queue:
            return active >= 32 ? std::optional<std::string>("32 runs already waiting")
                                : std::nullopt;
        case Concurrency::skip:
            return active >= 1 ? std::optional<std::string>("already running") : std::nullopt;
        case Concurrency::parallel:
            return active >= 4 ? std::optional<std::string>("4 runs already going")
                               : std::nullopt;
    }
    return std::nullopt;
}

template <typename Matches>
void fire_matching(EngineState& engine, const ModelState& state, const std::string& because,
                   const FireContext& context, Matches matches) {
    for (const auto& [id, rule] : state.rules) {
        if (rule->enabled && matches(rule->trigger)) {
            fire_rule(engine, *rule, because, context);
        }
    }
}

}  // namespace

void fire_rule(EngineState& engine, const Rule& rule, std::string because, FireContext context) {
    if (std::find(context.chain.begin(), context.chain.end(), rule.id) != context.chain.end() ||
        context.chain.size() > most_chained_rules) {
        return;
    }
    const uint64_t now = engine.clock->now_ms();
    {
        auto rate = engine.rate.strict();
        std::deque<uint64_t>& window = (*rate)[rule.id];
        while (!window.empty() && window.front() <= now && now - window.front() >= 1000) {
            window.pop_front();
        }
        if (window.size() >= most_firings_per_second) {
            return;
        }
        window.push_back(now);
    }
    if (const uint64_t dropped = engine.dropped_trigger_events.load(); dropped != 0) {
        because += " (" + std::to_string(dropped) + " events dropped)";
    }
    start_run(engine, rule, std::move(because), std::move(context));
}

void start_run(EngineState& engine, const Rule& rule, std::string because, FireContext context) {
    if (engine.stopping) {
        return;  // a stopping engine starts nothing new
    }
    context.chain.push_back(rule.id);
    context.put_back = nullptr;
    if (rule.put_back) {
        auto journal = engine.put_backs.strict();
        if (auto found = journal->find(rule.id); found != journal->end()) {
            context.put_back = found->second;
        }
    }
    context.only_if.reset();
    context.error.reset();
    context.conditions.clear();
    if (rule.only_if) {
        RunState probe;
        auto answer = evaluate_test(engine, *rule.only_if, 0, context, probe);
        if (answer) {
            context.only_if = *answer;
        } else {
            context.error = answer.error();
        }
        context.conditions = std::move(probe.conditions);
    }
    uint64_t number = 0;
    {
        auto counter = engine.run_counter.strict();
        number = ++*counter;
    }
    RunRecord record;
    record.run = number;
    record.rule = rule.id;
    record.rule_name = rule.name;
    record.because = std::move(because);
    record.started_ms = engine.clock->unix_ms();
    record.only_if = context.only_if;
    record.trigger_fields = context.trigger_fields;
    record.conditions = context.conditions;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    bool wait_for_turn = false;
    std::optional<std::string> refused;
    {
        auto active = engine.active.strict();
        std::vector<ActiveRun>& runs = (*active)[rule.id];
        refused = refusal(rule.concurrency, runs.size());
        if (!refused) {
            if (rule.concurrency == Concurrency::restart) {
                for (ActiveRun& run : runs) {
                    *run.cancel = true;
                }
            }
            wait_for_turn =
                rule.concurrency == Concurrency::restart || rule.concurrency == Concurrency::queue;
            runs.push_back(ActiveRun{context.run_key, cancel, number});
        }
    }
    if (refused) {
        record.outcome = RunOutcome::skipped;
        record.message = std::move(refused);
        record.finished_ms = record.started_ms;
        record_run(engine, record);
        return;
    }
    engine.clock->wake();  // runs of the rule that were restarted see their flag now
    record_run(engine, record);
    std::shared_ptr<EngineState> share = engine.shared_from_this();
    RunStart start{record, rule, std::move(context), cancel, wait_for_turn};
    const bool started = engine.threads.spawn(
        "tandra-automation-run",
        [share, start = std::move(start)]() mutable { run_thread(share, std::move(start)); });
    if (!started) {
        // No thread: the run ends here, failed, and leaves its rule's list.
        {
            auto active = engine.active.strict();
            std::vector<ActiveRun>& runs = (*active)[rule.id];
            std::erase_if(runs, [&](const ActiveRun& run) { return run.run == number; });
        }
        engine.clock->wake();
        record.outcome = RunOutcome::failed;
        record.message = "the run could not be started";
        record.finished_ms = engine.clock->unix_ms();
        record_run(engine, record);
    }
}

Result<void> run_rule_now(EngineState& engine, const Uuid& rule) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(engine);
    const auto* found = state ? state->rules.find(rule) : nullptr;
    if (!found) {
        return fail("no such automation");
    }
    start_run(engine, **found, "Run button", FireContext{});
    return {};
}

void fire_scene_on_air_rules(EngineState& engine, const ModelState& state, const Uuid& scene,
                             const std::string& because, const FireContext& context) {
    fire_matching(engine, state, because, context, [&](const Trigger& trigger) {
        const auto* on = std::get_if<TriggerSceneOnAir>(&trigger);
        return on && on->scene == scene;
    });
}

void fire_scene_off_air_rules(EngineState& engine, const ModelState& state, const Uuid& scene,
                              const std::string& because, const FireContext& context) {
    fire_matching(engine, state, because, context, [&](const Trigger& trigger) {
        const auto* off = std::get_if<TriggerSceneOffAir>(&trigger);
        return off && off->scene == scene;
    });
}

void fire_layer_shown_rules(EngineState& engine, const ModelState& state, const Uuid& layer,
                            const std::string& because, const FireContext& context) {
    fire_matching(engine, state, because, context, [&](const Trigger& trigger) {
        const auto* shown = std::get_if<TriggerLayerShown>(&trigger);
        return shown && shown->item == layer;
    });
}

void fire_layer_hidden_rules(EngineState& engine, const ModelState& state, const Uuid& layer,
                             const std::string& because, const FireContext& context) {
    fire_matching(engine, state, because, context, [&](const Trigger& trigger) {
        const auto* hidden = std::get_if<TriggerLayerHidden>(&trigger);
        return hidden && hidden->item == layer;
    });
}

void fire_recording_rules(EngineState& engine, const ModelState& state, bool started,
                          const std::string& because) {
    fire_matching(engine, state, because, FireContext{}, [&](const Trigger& trigger) {
        const auto* recording = std::get_if<TriggerRecording>(&trigger);
        return recording && recording->started == started;
    });
}

void fire_rule_with_fields(EngineState& engine, const Rule& rule, std::string because,
                           TriggerFiring firing) {
    FireContext context;
    context.trigger_fields = std::move(firing.fields);
    context.run_key = std::move(firing.run_key);
    context.screen = firing.screen;
    fire_rule(engine, rule, std::move(because), std::move(context));
}

uint64_t engine_now_ms(const EngineState& engine) { return engine.clock->now_ms(); }

void cancel_keyed_runs(EngineState& engine, const Uuid& rule, const std::string& key) {
    {
        auto active = engine.active.strict();
        auto found = active->find(rule);
        if (found == active->end()) {
            return;
        }
        for (ActiveRun& run : found->second) {
            if (run.run_key && *run.run_key == key) {
                *run.cancel = true;
            }
        }
    }
    engine.clock->wake();
}

}  // namespace tandra
