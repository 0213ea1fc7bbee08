#pragma once
// The answer of a planner entry point: {"commands": [...], "report": {...}}, written as a generic
// value (every object's members in byte order). The front end sends the commands itself as one
// transaction under its own undo label.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/commands/command.h"

namespace tandra {

// Ends the process when a command cannot be written: every planned command is one the core
// itself made.
std::string plan_answer(std::span<const Command> commands, json::Object report);

// The commands as a JSON array, each written member by member in declaration order.
std::string commands_in_declared_order(std::span<const Command> commands);

json::Value id_json(const Uuid& id);
json::Value texts_json(std::span<const std::string> texts);

// An id in any accepted text form; none for null, non-UTF-8 or anything else.
std::optional<Uuid> id_argument(const char* text);

// A JSON array of id texts with only white space after it; none for null, non-UTF-8 or anything
// else.
std::optional<std::vector<Uuid>> id_list_argument(const char* text);

}  // namespace tandra
