#pragma once
// `LogicValue`: a typed value that automations compute with, adjacently tagged in JSON as
// {"type": kind, "value": value}, or [kind, value]. A number that is not finite is written as
// null, which does not read back.

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>

#include "json/record.h"
#include "model/records/automation/automation_read_options.h"

namespace tandra {

// Kept apart from the plain number so a duration keeps its kind.
struct LogicDuration {
    uint64_t ms = 0;
    friend bool operator==(const LogicDuration&, const LogicDuration&) = default;
};
template <std::same_as<LogicDuration> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::ms);
}

using LogicValue = std::variant<double, std::string, bool, LogicDuration>;
template <std::same_as<LogicValue> Self>
constexpr auto describe(json::As<Self>) {
    return json::adjacently_tagged<Self>(
               "LogicValue", "type", "value", json::newtype_variant<double>("number", "Number"),
               json::newtype_variant<std::string>("text", "Text"),
               json::newtype_variant<bool>("boolean", "Boolean"),
               json::newtype_variant<LogicDuration>("duration", "Duration"))
        .with_options(automation_read_options);
}

}  // namespace tandra
