#pragma once
// The bodies of a run's thread ("tandra-automation-run") and a put back's thread
// ("tandra-automation-putback").

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "automation/engine/runs/fire_context.h"
#include "model/automation/rule.h"

namespace tandra {

struct EngineState;

struct RunStart {
    RunRecord record;  // as start_run stored it: outcome running
    Rule rule;
    FireContext context;
    std::shared_ptr<std::atomic<bool>> cancel;
    bool wait_for_turn = false;  // restart and queue wait for the rule's earlier runs
};

void run_thread(const std::shared_ptr<EngineState>& engine, RunStart start);

// Decides between the steps and the else steps, runs them and unwinds the run's own put backs;
// the message the run record carries.
std::optional<std::string> run_rule_body(EngineState& engine, const Rule& rule,
                                         const std::atomic<bool>& cancel,
                                         const FireContext& context, RunState& run);

struct PutBackStart {
    Uuid rule;
    std::string rule_name;
    std::string label;
    std::shared_ptr<PutBackRecord> record;
};

void put_back_thread(const std::shared_ptr<EngineState>& engine, PutBackStart start);

}  // namespace tandra
