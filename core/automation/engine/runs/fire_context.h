#pragma once
// What a firing hands to its run (`FireContext`), a run's put-back journal entries, and the
// working record of one run (`RunState`, used only on the run's own thread).

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "automation/engine/runs/run_records.h"
#include "base/uuid.h"
#include "model/commands/command.h"

namespace tandra {

// What a thing's value was, as a command that would set it; none when the thing did not exist.
using ExpectedValue = std::optional<Command>;

// Restore commands with the values their things had when the automation last set them; shared
// by the journal, the runs of the rule and the put-back thread.
struct PutBackRecord {
    std::mutex lock;  // "put back"
    std::vector<Command> restore;
    std::string label;
    std::vector<ExpectedValue> expected;  // one per restore command
    bool leave_user_changes = true;
};

struct PutBackEntry {
    std::vector<Command> restore;
    std::vector<ExpectedValue> expected;
};

struct FireContext {
    std::vector<Uuid> chain;  // the rules whose runs led here, oldest first
    std::vector<ConditionRecord> conditions;  // of the only-if test
    std::optional<std::string> run_key;
    std::optional<std::string> error;  // the only-if test could not be evaluated
    std::map<std::string, std::string> trigger_fields;
    std::shared_ptr<PutBackRecord> put_back;
    std::optional<bool> only_if;
    std::optional<Uuid> screen;  // the screen whose picture a detector matched
};

struct RunState {
    std::vector<PutBackEntry> put_back;
    std::vector<StepRecord> steps;
    std::optional<std::string> message;  // the current step's note
    LogicValues locals;
    LogicValues outputs;
    std::vector<ConditionRecord> conditions;
    uint64_t started_ms = 0;  // engine clock
    uint64_t iterations = 0;
    bool stopped = false;
};

}  // namespace tandra
