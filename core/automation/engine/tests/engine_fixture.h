#pragma once
// A running engine over a real model thread: a collection with a second scene X and a hidden
// logo layer on it, rules added before the model starts, and the engine on a hand-moved clock.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "automation/engine/engine.h"
#include "automation/engine/engine_state.h"
#include "automation/engine/runs/rule_firing.h"
#include "model/collection/model_handle.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/poll_until.h"

namespace tandra::testing {

inline constexpr auto generous = std::chrono::seconds(20);

inline Step wait_ms(uint32_t ms) { return Step(StepWait{ms, std::nullopt}); }

inline Rule rule_named(std::string name, Trigger trigger, std::vector<Step> steps) {
    Rule rule;
    rule.id = new_id();
    rule.name = std::move(name);
    rule.enabled = true;
    rule.trigger = std::move(trigger);
    rule.steps = std::move(steps);
    return rule;
}

struct Studio {
    ModelState initial = new_collection(1920, 1080, 30, "Start");
    Uuid canvas = main_canvas_id(initial);
    Uuid start_scene = *initial.program.find(canvas);
    Uuid scene_x = add_scene(initial, "X");
    Uuid logo = add_source(initial, "Logo");
    Uuid layer = add_layer(initial, scene_x, item_contents::Source{logo});
    std::unique_ptr<ModelHandle> model;
    ManualEngineClock* clock = nullptr;
    std::optional<EngineHandle> engine;

    Studio() {
        edit_layer(initial, layer, [](Item& item) { item.visible = false; });
    }
    ~Studio() {
        engine.reset();  // the engine stops before the model it works on
        model.reset();
    }

    const Rule& add(Rule rule) {
        const Uuid id = rule.id;
        initial.rules.insert_or_assign(id, share(std::move(rule)));
        return **initial.rules.find(id);
    }

    void start() {
        model = spawn_model(initial, std::nullopt);
        auto manual = std::make_unique<ManualEngineClock>();
        clock = manual.get();
        EventSubscription notices = subscribe_events(*model);
        engine.emplace(start_automation_engine(model_client(*model), std::move(notices), {},
                                               std::move(manual)));
    }

    EngineState& state() { return engine->state(); }
    std::shared_ptr<const ModelState> now() { return model_snapshot(*model); }

    bool apply(Command command) {
        Transaction transaction{"test", Origin(origins::Ui{}), {std::move(command)}, std::nullopt};
        return std::holds_alternative<transaction_results::Committed>(
            submit_transaction(*model, std::move(transaction)));
    }
    bool put_on_air(const Uuid& scene) { return apply(Command(commands::SetProgram{canvas, scene})); }
    bool layer_visible(const Uuid& item) {
        auto found = scene_item_lookup(*now(), item);
        return found && found->item.visible;
    }

    // The run history once `done` holds for it; fails the test after a bound only a hang reaches.
    std::vector<RunRecord> runs_when(const std::function<bool(const std::vector<RunRecord>&)>& done) {
        std::vector<RunRecord> runs;
        const bool reached = poll_until([&] {
            runs = copy_run_log(state());
            return done(runs);
        });
        EXPECT_TRUE(reached) << run_records_json(runs);
        return runs;
    }
    // The record of run `number` once it has finished.
    RunRecord finished(uint64_t number) {
        auto runs = runs_when([&](const std::vector<RunRecord>& all) {
            for (const RunRecord& r : all) {
                if (r.run == number && r.outcome != RunOutcome::running) {
                    return true;
                }
            }
            return false;
        });
        for (const RunRecord& r : runs) {
            if (r.run == number) {
                return r;
            }
        }
        return {};
    }
};

}  // namespace tandra::testing
