#pragma once
// `apply_command`: the one way an edit command reaches a model state. It checks the command,
// changes the state and answers with the change events and the commands that undo it, or with
// the refusal. The state it is given is always a working copy: a refused command may have
// changed part of it, and the caller drops the copy (see edit_transaction.h).

#include <cstdint>
#include <expected>
#include <vector>

#include "base/clock.h"
#include "model/commands/change_event.h"
#include "model/commands/command.h"
#include "model/commands/command_error.h"
#include "model/state/model_state.h"

namespace tandra {

struct CommandApplied {
    // Applied in this order to the state after the command, they bring it back.
    std::vector<Command> inverse;
    // In the order the changes were made.
    std::vector<ChangeEvent> events;
};

using CommandOutcome = std::expected<CommandApplied, CommandError>;

// Applies one command. Whether the sender may send it is the transaction's question, not this
// one's: internal commands are applied like any other. The clock gives the wall-clock stamps
// that some commands store.
CommandOutcome apply_command(ModelState& state, Command command, const Clock& clock);
CommandOutcome apply_command(ModelState& state, Command command);

// The next value of the process-wide stamp counter: 1 for the first call, and never the same
// value twice in the process, whatever the thread or model state.
uint64_t next_stamp();

}  // namespace tandra
