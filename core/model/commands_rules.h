#pragma once
// The edit commands that create, replace, switch and delete automation rules and picture
// detectors. Each carries the whole record it stores; the command bus checks it before storing.

#include "base/base.h"
#include "json/json.h"
#include "model/detector.h"
#include "model/rule.h"

namespace tandra::commands {

struct CreateRule {
    Rule rule;
    friend bool operator==(const CreateRule&, const CreateRule&) = default;
};
constexpr auto describe(json::As<CreateRule>) {
    return json::fields(json::required("rule", &CreateRule::rule));
}

// The rule's id names the stored rule it replaces.
struct UpdateRule {
    Rule rule;
    friend bool operator==(const UpdateRule&, const UpdateRule&) = default;
};
constexpr auto describe(json::As<UpdateRule>) {
    return json::fields(json::required("rule", &UpdateRule::rule));
}

struct DeleteRule {
    Uuid id;
    friend bool operator==(const DeleteRule&, const DeleteRule&) = default;
};
constexpr auto describe(json::As<DeleteRule>) {
    return json::fields(json::required("id", &DeleteRule::id));
}

struct SetRuleEnabled {
    Uuid id;
    bool enabled = false;
    friend bool operator==(const SetRuleEnabled&, const SetRuleEnabled&) = default;
};
constexpr auto describe(json::As<SetRuleEnabled>) {
    return json::fields(json::required("id", &SetRuleEnabled::id),
                        json::required("enabled", &SetRuleEnabled::enabled));
}

struct CreateDetector {
    Detector detector;
    friend bool operator==(const CreateDetector&, const CreateDetector&) = default;
};
constexpr auto describe(json::As<CreateDetector>) {
    return json::fields(json::required("detector", &CreateDetector::detector));
}

// The detector's id names the stored detector it replaces.
struct UpdateDetector {
    Detector detector;
    friend bool operator==(const UpdateDetector&, const UpdateDetector&) = default;
};
constexpr auto describe(json::As<UpdateDetector>) {
    return json::fields(json::required("detector", &UpdateDetector::detector));
}

struct DeleteDetector {
    Uuid id;
    friend bool operator==(const DeleteDetector&, const DeleteDetector&) = default;
};
constexpr auto describe(json::As<DeleteDetector>) {
    return json::fields(json::required("id", &DeleteDetector::id));
}

}  // namespace tandra::commands
