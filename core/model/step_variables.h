#pragma once
// The step bodies that set automation variables: a text variable set to a given text, and a
// variable of a chosen scope given the value of an expression. Names are checked where variables
// are stored (is_valid_variable_name), not when a step is read.

#include <string>

#include "json/json.h"
#include "model/expression.h"
#include "model/persisted_enums.h"

namespace tandra {

struct StepSetVariable {
    std::string name;
    std::string value;
    friend bool operator==(const StepSetVariable&, const StepSetVariable&) = default;
};
constexpr auto describe(json::As<StepSetVariable>) {
    return json::fields(json::required("name", &StepSetVariable::name),
                        json::required("value", &StepSetVariable::value));
}

// The scope is always written, "local" included.
struct StepAssign {
    std::string name;
    VariableScope scope = VariableScope::local;
    Expression value;
    friend bool operator==(const StepAssign&, const StepAssign&) = default;
};
constexpr auto describe(json::As<StepAssign>) {
    return json::fields(json::required("name", &StepAssign::name),
                        json::defaulted("scope", &StepAssign::scope),
                        json::required("value", &StepAssign::value));
}

}  // namespace tandra
