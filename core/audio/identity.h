#pragma once
// The engine's own records of what an input captures: a device endpoint and the applications
// whose sound is taken. The project model keeps its own copies; the caller copies them field by
// field into these.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tandra::audio {

// One device as the system lists it.
struct DeviceIdentity {
    std::string device_class;  // "audio_input", "audio_output" or "video"
    std::string backend;
    std::string id;
    std::string name;
    std::optional<std::string> stable_id;
    std::optional<std::string> serial;
    std::optional<uint16_t> vendor_id;
    std::optional<uint16_t> product_id;
    std::optional<std::string> location;
    std::optional<std::string> model;
    std::optional<std::string> instance;
    std::optional<std::string> container;

    friend bool operator==(const DeviceIdentity&, const DeviceIdentity&) = default;
};

// The word status texts use for a device: its model when present and not empty, else its name.
const std::string& identity_label(const DeviceIdentity& identity);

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
