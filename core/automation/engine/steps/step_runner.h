#pragma once
// Carrying out a rule's steps on the run's thread: the list runner with the run-wide limits (one
// hour, 10000 steps) and its step records, the dispatch by kind, and what the step kinds share:
// applying commands as the rule's transaction, failure texts and waits.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "automation/engine/runs/fire_context.h"
#include "model/automation/rule.h"
#include "model/commands/command.h"
#include "model/commands/command_error.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

struct EngineState;
class EngineHost;

// An error text, or go_on: whether the caller may continue with the next step.
using StepResult = std::expected<bool, std::string>;

inline constexpr uint64_t run_time_limit_ms = 3'600'000;
inline constexpr uint64_t most_steps_per_run = 10'000;
inline constexpr uint64_t most_loop_rounds = 1000;
inline constexpr size_t most_run_outputs = 500;
inline constexpr size_t most_scope_variables = 500;

// Everything a step sees of its run.
struct StepRun {
    EngineState& engine;
    const Rule& rule;
    const std::atomic<bool>& cancel;
    const FireContext& fire;
    uint64_t& counter;  // shared by every list of the run
    RunState& run;
};

StepResult run_steps(StepRun& at, const std::vector<Step>& steps);
StepResult run_step(StepRun& at, const Step& step);

std::string step_failure(uint64_t step, std::string_view error);

// Applies the commands as one transaction of the rule (so they can be put back); the failure's
// text, else go_on.
StepResult apply_step_commands(StepRun& at, std::vector<Command> commands);
StepResult apply_step_command(StepRun& at, Command command);
std::string describe_command_error(const CommandError& error);

// Waits on the engine clock: go_on false on a cancel or a stop, the one-hour error when the run
// has lasted an hour.
StepResult wait_in_run(StepRun& at, uint64_t ms);
StepResult wait_until_instant(StepRun& at, uint64_t deadline_ms);
// The one-hour check.
std::expected<void, std::string> check_run_time(const EngineState& engine, const RunState& run);

// The attached host, or "step N: <purpose> needs Studio's outputs running".
std::expected<std::shared_ptr<EngineHost>, std::string> host_for(EngineState& engine,
                                                                 uint64_t step,
                                                                 std::string_view purpose);
std::string_view output_message_name(OutputKind kind);
std::string output_unknown_message(uint64_t step, OutputKind kind);

// The kinds, by family (steps/*.cpp).
std::optional<StepResult> run_flow_step(StepRun& at, const Step& step);
std::optional<StepResult> run_studio_step(StepRun& at, const Step& step);
std::optional<StepResult> run_worker_step(StepRun& at, const Step& step);
std::optional<StepResult> run_effect_step(StepRun& at, const Step& step);
std::optional<StepResult> run_plugin_step(StepRun& at, const Step& step);

}  // namespace tandra
