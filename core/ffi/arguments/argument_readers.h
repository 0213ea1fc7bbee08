#pragma once
// The C interface's readers of its arguments. None fails loudly: an argument that does not read
// is absent, and only the picks list says why it did not read.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/setup_records/setup_pick.h"

namespace tandra {

// The caller's own bytes up to the first NUL, not a copy; absent for a null pointer or bytes
// that are not UTF-8.
std::optional<std::string_view> optional_c_text(const char* text);

// A copy of the path when the file system knows it (a file, a folder, anything it can stat);
// absent for an empty path or one it cannot.
std::optional<std::string> optional_existing_path(std::string_view path);

// The id a JSON text holds; absent for any other value or a text that is no id.
std::optional<Uuid> uuid_from_json(const json::Value& value);
// The same for the member `name` of an object; absent when there is no object or no member.
std::optional<Uuid> uuid_member(const json::Value& object, std::string_view name);

// The audio set-up's picks: "bad arguments" for a null pointer or bytes that are not UTF-8,
// "bad picks: " and the reader's message for a text that does not read as a list of picks.
std::expected<std::vector<SetupPick>, std::string> read_picks_arg(const char* text);

}  // namespace tandra
