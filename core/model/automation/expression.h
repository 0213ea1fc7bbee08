#pragma once
// `Expression`: a value computed inside an automation (a repeat count, a side of a comparison,
// the value of an assignment). Tagged by "kind": a fixed value, a reference to a variable or an
// event field by its dotted name, two expressions combined by an operator, or a text template
// whose names in braces stand for values. Reading checks only the form: dividing by a literal
// zero, or multiplying texts, is the engine's business.

#include <concepts>
#include <string>
#include <variant>

#include "json/record.h"
#include "model/records/automation/automation_read_options.h"
#include "model/records/values/box.h"
#include "model/automation/logic_value.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

struct Expression;

struct ExpressionLiteral {
    LogicValue value;
    friend bool operator==(const ExpressionLiteral&, const ExpressionLiteral&) = default;
};
template <std::same_as<ExpressionLiteral> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("value", &Self::value));
}

// A dotted name such as "var.count", "local.count", "trigger.amount" or "steps.photo.path".
struct ExpressionReference {
    std::string name;
    friend bool operator==(const ExpressionReference&, const ExpressionReference&) = default;
};
template <std::same_as<ExpressionReference> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("name", &Self::name));
}

// Owns both operands, so freeing it frees the tree below.
struct ExpressionArithmetic {
    Arithmetic op = Arithmetic::add;
    Box<Expression> left;
    Box<Expression> right;
    friend bool operator==(const ExpressionArithmetic&, const ExpressionArithmetic&) = default;
};
template <std::same_as<ExpressionArithmetic> Self>
constexpr auto describe(json::As<Self>) {
    using A = Self;
    return json::fields(json::required("operator", &A::op), json::required("left", &A::left),
                        json::required("right", &A::right));
}

// As in "{user} raided with {amount}"; a text without braces is a template too.
struct ExpressionTemplate {
    std::string text;
    friend bool operator==(const ExpressionTemplate&, const ExpressionTemplate&) = default;
};
template <std::same_as<ExpressionTemplate> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("text", &Self::text));
}

// A struct rather than an alias, so the arithmetic variant can name it before it is complete.
struct Expression : std::variant<ExpressionLiteral, ExpressionReference, ExpressionArithmetic,
                                 ExpressionTemplate> {
    using variant::variant;
};
template <std::same_as<Expression> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
               "Expression", "kind", json::struct_variant<ExpressionLiteral>("literal", "Literal"),
               json::struct_variant<ExpressionReference>("reference", "Reference"),
               json::struct_variant<ExpressionArithmetic>("arithmetic", "Arithmetic"),
               json::struct_variant<ExpressionTemplate>("template", "Template"))
        .with_options(automation_read_options);
}

}  // namespace tandra
