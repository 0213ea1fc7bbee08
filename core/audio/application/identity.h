#pragma once
// What an input captures: a device endpoint (the collection's own identity record) and the
// applications whose sound is taken. The project model keeps its own copy of the application
// records; the caller copies them field by field into these.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/records/sources/device_identity.h"

namespace tandra::audio {

// One device as the system lists it: the collection's own record, which sources store.
using DeviceIdentity = tandra::DeviceIdentity;

struct ApplicationIdentity {
    std::string executable;
    std::optional<std::string> bundle_id;
    std::string name;

    friend bool operator==(const ApplicationIdentity&, const ApplicationIdentity&) = default;
};

enum class RuleMode : uint8_t { Only, Except };

struct ApplicationRule {
    std::vector<ApplicationIdentity> applications;
    RuleMode mode = RuleMode::Only;

    friend bool operator==(const ApplicationRule&, const ApplicationRule&) = default;
};

// The name trimmed is not empty, and the executable trimmed is not empty or the bundle id is
// present and not blank.
bool identity_is_usable(const ApplicationIdentity& identity);
// Except rules always are; Only rules when at least one identity is usable.
bool application_rule_is_usable(const ApplicationRule& rule);
// "A, B", "A and 2 more"; Except rules read "any app but ..." or "any app". Each application is
// named by its stored name, or by `name_of` when given; blank names are left out.
std::string describe_application_rule(
    const ApplicationRule& rule,
    const std::function<std::string(const ApplicationIdentity&)>& name_of = {});

}  // namespace tandra::audio
