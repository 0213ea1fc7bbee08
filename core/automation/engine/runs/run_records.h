#pragma once
// The run history's records: one `RunRecord` per run of a rule (or put back), with a
// `StepRecord` per executed step and a `ConditionRecord` per evaluated test node, and the rule
// costs the detect thread samples. Written as compact JSON with their members in this order.

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "json/record.h"
#include "model/automation/logic_value.h"

namespace tandra {

enum class RunOutcome : uint8_t { running, done, failed, canceled, skipped };

template <std::same_as<RunOutcome> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("RunOutcome", "running", "done", "failed", "canceled",
                                 "skipped");
}

using LogicValues = std::map<std::string, LogicValue>;

struct ConditionRecord {
    std::string kind;
    std::optional<bool> value;  // none: the node ended in an error
    std::optional<LogicValue> observed;
    std::optional<LogicValue> expected;
    std::optional<std::string> message;
    friend bool operator==(const ConditionRecord&, const ConditionRecord&) = default;
};

template <std::same_as<ConditionRecord> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::record("ConditionRecord", json::required("kind", &C::kind),
                        json::optional_defaulted("value", &C::value),
                        json::optional_defaulted("observed", &C::observed),
                        json::optional_defaulted("expected", &C::expected),
                        json::optional_defaulted("message", &C::message));
}

struct StepRecord {
    uint64_t step = 0;
    uint64_t started_ms = 0;  // engine clock
    uint64_t finished_ms = 0;
    LogicValues outputs;  // what this step added or changed
    RunOutcome outcome = RunOutcome::done;
    std::optional<std::string> message;
    friend bool operator==(const StepRecord&, const StepRecord&) = default;
};

template <std::same_as<StepRecord> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::record("StepRecord", json::required("step", &S::step),
                        json::required("started_ms", &S::started_ms),
                        json::required("finished_ms", &S::finished_ms),
                        json::defaulted("outputs", &S::outputs).omit_when(json::when_empty),
                        json::required("outcome", &S::outcome),
                        json::optional_defaulted("message", &S::message));
}

struct RunRecord {
    uint64_t run = 0;
    Uuid rule;
    std::string rule_name;
    std::string because;
    int64_t started_ms = 0;  // wall clock
    std::optional<int64_t> finished_ms;
    RunOutcome outcome = RunOutcome::running;
    std::optional<std::string> message;
    std::vector<StepRecord> steps;
    std::optional<bool> only_if;
    std::map<std::string, std::string> trigger_fields;
    std::vector<ConditionRecord> conditions;
    friend bool operator==(const RunRecord&, const RunRecord&) = default;
};

template <std::same_as<RunRecord> Self>
constexpr auto describe(json::As<Self>) {
    using R = Self;
    return json::record(
        "RunRecord", json::required("run", &R::run), json::required("rule", &R::rule),
        json::required("rule_name", &R::rule_name), json::required("because", &R::because),
        json::required("started_ms", &R::started_ms),
        json::optional_defaulted("finished_ms", &R::finished_ms),
        json::required("outcome", &R::outcome), json::optional_defaulted("message", &R::message),
        json::defaulted("steps", &R::steps).omit_when(json::when_empty),
        json::optional_defaulted("only_if", &R::only_if).omit_when(json::when_none),
        json::defaulted("trigger_fields", &R::trigger_fields).omit_when(json::when_empty),
        json::defaulted("conditions", &R::conditions).omit_when(json::when_empty));
}

struct RuleCost {
    std::string name;
    uint64_t samples = 0;
    double ms = 0;
    friend bool operator==(const RuleCost&, const RuleCost&) = default;
};

template <std::same_as<RuleCost> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("RuleCost", json::required("name", &Self::name),
                        json::required("samples", &Self::samples),
                        json::required("ms", &Self::ms));
}

inline constexpr size_t run_log_limit = 200;
inline constexpr size_t condition_log_limit = 10000;

// The JSON arrays the front end reads; "[]" when writing fails.
std::string run_records_json(const std::vector<RunRecord>& records);
std::string rule_costs_json(const std::vector<RuleCost>& costs);

}  // namespace tandra
