#pragma once
// The schemas of the request methods' results, as the catalog document lists them: every
// catalog method has one.

#include <optional>
#include <string_view>

#include "json/value.h"

namespace tandra::control {

// The schema of the method's result; none for a text that names no catalog method.
std::optional<json::Value> result_schema_of(std::string_view method);

// An output switch's answer: the state (a described boolean), "changed" and the output's report.
json::Value toggle_result_schema(std::string_view state_key, std::string_view state_description);
// The two-member answer of an on/off method on one object: its id and the flag.
json::Value id_flag_result_schema(std::string_view id_key, std::string_view id_description,
                                  std::string_view flag_key);

}  // namespace tandra::control
