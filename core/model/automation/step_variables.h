#pragma once
// The step bodies that set automation variables: a text variable set to a given text, and a
// variable of a chosen scope given the value of an expression. Names are checked where variables
// are stored (is_valid_variable_name), not when a step is read.

#include <concepts>
#include <string>

#include "json/record.h"
#include "model/automation/expression.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

struct StepSetVariable {
    std::string name;
    std::string value;
    friend bool operator==(const StepSetVariable&, const StepSetVariable&) = default;
};
template <std::same_as<StepSetVariable> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("name", &Self::name), json::required("value", &Self::value));
}

// The scope is always written, "local" included.
struct StepAssign {
    std::string name;
    VariableScope scope = VariableScope::local;
    Expression value;
    friend bool operator==(const StepAssign&, const StepAssign&) = default;
};
template <std::same_as<StepAssign> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("name", &Self::name), json::defaulted("scope", &Self::scope),
                        json::required("value", &Self::value));
}

}  // namespace tandra
