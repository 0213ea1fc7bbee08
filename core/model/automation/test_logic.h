#pragma once
// The tests that combine conditions ("all", "any", "not") and the comparison of two expressions.

#include <concepts>
#include <vector>

#include "json/record.h"
#include "model/records/values/box.h"
#include "model/automation/condition_fwd.h"
#include "model/automation/expression.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

// Holds when every condition holds; an empty list holds.
struct TestAll {
    std::vector<Condition> conditions;
    friend bool operator==(const TestAll&, const TestAll&) = default;
};
template <std::same_as<TestAll> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("conditions", &Self::conditions));
}

// Holds when at least one condition holds; an empty list does not.
struct TestAny {
    std::vector<Condition> conditions;
    friend bool operator==(const TestAny&, const TestAny&) = default;
};
template <std::same_as<TestAny> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("conditions", &Self::conditions));
}

// Its condition carries a negation flag of its own; the two negations are independent.
struct TestNot {
    Box<Condition> condition;
    friend bool operator==(const TestNot&, const TestNot&) = default;
};
template <std::same_as<TestNot> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("condition", &Self::condition));
}

// Both sides must evaluate to values of one type; the engine refuses a mismatch.
struct TestCompare {
    Expression left;
    Compare op = Compare::equals;
    Expression right;
    friend bool operator==(const TestCompare&, const TestCompare&) = default;
};
template <std::same_as<TestCompare> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("left", &C::left), json::required("operator", &C::op),
                        json::required("right", &C::right));
}

}  // namespace tandra
