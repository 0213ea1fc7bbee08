#pragma once
// A remote client's "raw.transaction": the parameters {"commands": [...], "label": text} of a
// request whose text the server has already parsed, so a member named twice has kept its last
// value and members come in the byte order of their names. Every command is read by the
// command protocol's own reader, the one the C interface and the collection file use; the rules
// inside read their steps, tests and triggers with the model's readers, all within one nesting
// allowance of 127 levels for the whole request, whatever made the value.

#include <expected>
#include <string>
#include <vector>

#include "json/read_error.h"
#include "json/value.h"
#include "model/commands/command.h"

namespace tandra::control {

inline constexpr std::string_view raw_transaction_label = "Raw request";
inline constexpr std::string_view commands_empty_text = "commands is empty";

struct RawTransaction {
    std::string label;  // "label" when it is a text, else raw_transaction_label
    std::vector<Command> commands;
};

// One command, as the C interface reads one element of a transaction's "commands".
json::Read<Command> read_command(const json::Value& value);

// The label and the commands in order, or the first error's text (the caller answers it as the
// request's error after "commands: "; nothing has been applied).
std::expected<RawTransaction, std::string> read_raw_transaction(const json::Value& params);

}  // namespace tandra::control
