#pragma once
// The schemas of the request methods' results, as the catalog document lists them.

#include <optional>
#include <string_view>

#include "json/value.h"

namespace tandra::control {

// The schema of the method's result; none for a method whose result is not described.
std::optional<json::Value> result_schema_of(std::string_view method);

}  // namespace tandra::control
