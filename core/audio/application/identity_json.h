#pragma once
// The JSON forms of an application identity, and an application rule read from the two values
// a source keeps it in.

#include <expected>
#include <optional>
#include <string_view>

#include "audio/application/identity.h"
#include "json/read_error.h"
#include "json/value.h"

namespace tandra::audio {

// An object with "bundle_id" (null when absent), "executable" and "name".
json::Value application_identity_to_json(const ApplicationIdentity& identity);
// An object (members in any order, others ignored, "bundle_id" missing or null when absent) or
// an array [executable, bundle id or null, name].
std::expected<ApplicationIdentity, json::ReadError> read_application_identity(
    const json::Value& value);
// The same from JSON text, where a member given twice is refused.
std::expected<ApplicationIdentity, json::ReadError> read_application_identity_text(
    std::string_view text);

// `mode` is the "application_mode" text ("only" or "except"; anything else or none: no rule);
// `applications` the "applications" value, whose elements that do not read as usable
// identities are dropped. No array gives an empty list.
std::optional<ApplicationRule> read_application_rule(std::optional<std::string_view> mode,
                                                     const json::Value* applications);

}  // namespace tandra::audio
