#pragma once

#include <concepts>
// The edit commands that create, replace, switch and delete automation rules and picture
// detectors. Each carries the whole record it stores; the command bus checks it before storing.

#include "base/uuid.h"
#include "json/record.h"
#include "model/automation/detector.h"
#include "model/automation/rule.h"

namespace tandra::commands {

struct CreateRule {
    Rule rule;
    friend bool operator==(const CreateRule&, const CreateRule&) = default;
};
template <std::same_as<CreateRule> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("rule", &Self::rule));
}

// The rule's id names the stored rule it replaces.
struct UpdateRule {
    Rule rule;
    friend bool operator==(const UpdateRule&, const UpdateRule&) = default;
};
template <std::same_as<UpdateRule> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("rule", &Self::rule));
}

struct DeleteRule {
    Uuid id;
    friend bool operator==(const DeleteRule&, const DeleteRule&) = default;
};
template <std::same_as<DeleteRule> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}

struct SetRuleEnabled {
    Uuid id;
    bool enabled = false;
    friend bool operator==(const SetRuleEnabled&, const SetRuleEnabled&) = default;
};
template <std::same_as<SetRuleEnabled> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id), json::required("enabled", &Self::enabled));
}

struct CreateDetector {
    Detector detector;
    friend bool operator==(const CreateDetector&, const CreateDetector&) = default;
};
template <std::same_as<CreateDetector> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("detector", &Self::detector));
}

// The detector's id names the stored detector it replaces.
struct UpdateDetector {
    Detector detector;
    friend bool operator==(const UpdateDetector&, const UpdateDetector&) = default;
};
template <std::same_as<UpdateDetector> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("detector", &Self::detector));
}

struct DeleteDetector {
    Uuid id;
    friend bool operator==(const DeleteDetector&, const DeleteDetector&) = default;
};
template <std::same_as<DeleteDetector> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}

}  // namespace tandra::commands
