#pragma once
// The readers of request fields, each failing with the protocol's status and comment: 301 when
// the request data is no object, 300 for a missing field, 401 for the wrong type, 402 for a
// number out of range, 403 for an empty text.

#include <expected>
#include <string>
#include <string_view>

#include "control/compat/outcome.h"
#include "json/value.h"

namespace tandra::control::compat {

std::expected<const json::Value*, Failure> field(const json::Value& data, std::string_view name);
std::expected<double, Failure> number_field(const json::Value& data, std::string_view name,
                                            double low, double high);
std::expected<std::string, Failure> string_field(const json::Value& data, std::string_view name);
std::expected<bool, Failure> bool_field(const json::Value& data, std::string_view name);

// The shortest decimal text of a bound: -1000000000, 0.5, 50000.
std::string bound_text(double value);

}  // namespace tandra::control::compat
