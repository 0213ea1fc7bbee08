#pragma once
// Texts that cross the C interface: each answer is one block of the process heap (malloc), which
// core_free_string gives back, so a caller never needs to know which allocator the core uses.

#include <string>
#include <string_view>

#include "json/read_error.h"
#include "json/value.h"

namespace tandra {

// What an answer holding a NUL byte becomes: a C string would end early and lie.
inline constexpr std::string_view nul_reply = R"({"error":"nul"})";

// A copy of `text` as a NUL-terminated heap block; {"error":"nul"} when `text` holds a NUL.
// Running out of memory ends the process.
char* reply_to_c_string(std::string_view text);
// The value written compactly (members in byte order of their names).
char* value_to_c_string(const json::Value& value);

// {"error": text}, compact.
std::string error_json(std::string_view text);
char* error_reply(std::string_view text);
// {"error": the reader's message, with " at line L column C" when it has a position}.
std::string parse_error_json(const json::ReadError& error);
// {"error": text, "needs_setup": whether the camera's one-time setup would mend it}.
std::string camera_error_json(std::string_view text, bool needs_setup);

// Gives a block made by reply_to_c_string back; null is ignored.
void free_reply(char* text);

}  // namespace tandra
