#pragma once
// Reading one command's members once its "cmd" word is known, for a reader that matches the word
// against a table of its own (the C interface knows commands the variant does not hold yet).

#include <cstddef>

#include "json/record_cursor.h"
#include "model/commands/command.h"

namespace tandra {

// The members of the index-th command of the "cmd" table, from the body of a tagged object.
json::Read<void> read_command_body(size_t index, json::Cursor& body, Command& out);

}  // namespace tandra
