#pragma once
// Readers of the C interface's arguments that tell absence from a value: optional texts, paths
// that exist, and ids inside JSON arguments. None fails: what does not read is absent.

#include <optional>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "json/value.h"

namespace tandra {

// A view of the caller's own bytes (up to the NUL); absent for a null pointer or text that is not
// UTF-8.
std::optional<std::string_view> optional_c_text(const char* text);

// The path, when it is not empty and the file system can tell what it names; otherwise absent.
std::optional<std::string> optional_existing_path(std::string_view path);

// The id a text value spells; absent for any other value or a text that is no UUID.
std::optional<Uuid> uuid_from_json(const json::Value& value);
// The id in the member `name` of an object; absent when the value is not an object, has no such
// member, or the member is no UUID text.
std::optional<Uuid> uuid_member(const json::Value& object, std::string_view name);

}  // namespace tandra
