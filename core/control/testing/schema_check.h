#pragma once
// A small JSON Schema checker for tests: the keywords the remote-control documents use ("type"
// with one type or a list, "enum", "const", "properties", "required", "additionalProperties",
// "items", "oneOf", "format": "uuid", the bounds "minimum", "maximum", "minLength",
// "maxLength", "minItems", "maxItems" and "uniqueItems"). Other keywords ("title",
// "description", "default", "$schema") are annotations and checked for nothing.

#include <optional>
#include <string>

#include "json/value.h"

namespace tandra::control::testing {

// None when the value matches the schema; otherwise where and why it does not ("/items/0: not
// a string").
std::optional<std::string> schema_violation(const json::Value& schema, const json::Value& value);

}  // namespace tandra::control::testing
