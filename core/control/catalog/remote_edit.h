#pragma once
// How an action reads and changes the open collection: one published snapshot to read, and one
// edit transaction with the caller's origin (no coalescing, so each request is its own step),
// waited for at most the context's edit wait.

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/catalog/executor.h"
#include "model/commands/command.h"
#include "model/commands/origin.h"
#include "model/state/model_state.h"

namespace tandra::control {

// The refusal with its code, for an action's inner steps.
ActionError action_failure(int32_t code, std::string message);

// The open collection's snapshot; -32015 "no collection is open" without one.
std::expected<std::shared_ptr<const ModelState>, ActionError> open_snapshot(
    ActionContext& context);

// The origin of the caller's edits: a remote client by the name after "api:", a plug-in by the
// id after "plugin ", else a remote client by the whole label.
Origin caller_origin(const CallerRecord& caller);

// Sends the commands as one transaction and waits for the model's answer. Refused: -32016 with
// data {"error": the model's text, "index": the refused command's}; the model gone: -32015 "the
// collection is closing"; no answer within the edit wait: -32015 "Studio didn't answer in time
// (the change may still be made)". After a commit the model topics are published again.
// Answers the revision the model is at afterwards.
std::expected<uint64_t, ActionError> run_edit(ActionContext& context, const CallerRecord& caller,
                                              std::string label, std::vector<Command> commands);

// The state an on/off word asks for: "on", "show", "mute" and "start" turn on, "toggle" flips the
// present state, any other word turns off.
bool mode_wanted(std::string_view mode, bool present);

// The output, destination, chat and service topics republished at once from one outputs status
// (unchanged values are not sent again), after an action changed what the studio sends.
void refresh_all_topics(ActionContext& context);

// The host's answer, or -32014 with the host's text; an answer object with an "error" text counts
// as that error.
std::expected<json::Value, ActionError> host_value(HostAnswer answer);

// The member as a real number when it is a JSON number of any form; none otherwise.
std::optional<double> param_number(const json::Value& params, std::string_view name);

}  // namespace tandra::control
