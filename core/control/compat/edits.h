#pragma once
// Edits a compatibility request makes to the collection: its commands applied as one undoable
// transaction labelled "WebSocket request", in the name of the connection's client, all or
// nothing. A refused command is the request's failure with the collection's own words.

#include <functional>
#include <vector>

#include "control/compat/outcome.h"
#include "model/commands/command.h"

namespace tandra::control::compat {

struct Session;

// How a request over a snapshot hands its edit on.
using ApplyEdit = std::function<Outcome(std::vector<Command> commands)>;

// Applies the commands on the open collection; {} on success.
Outcome apply_commands(const Session& session, std::vector<Command> commands);

}  // namespace tandra::control::compat
