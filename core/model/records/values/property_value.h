#pragma once
// The typed property value `Value`: one setting of a node, a value together with its kind. It is
// what a node's property bag holds, what an edit command that sets one property carries, and the
// form of a pack transition's parameters. In JSON it is adjacently tagged, {"t": kind, "v": value}.
// (`tandra::Value`; the JSON tree's value is `json::Value`.)

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/uuid.h"
#include "json/record.h"
#include "json/value.h"
#include "model/records/values/rgba.h"

namespace tandra {

// The four kinds held as text are kept apart by type, so each keeps its own kind.
struct PropertyEnum {
    std::string text;  // the chosen option's name
    friend bool operator==(const PropertyEnum&, const PropertyEnum&) = default;
};
template <std::same_as<PropertyEnum> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::text);
}
struct PropertyText {
    std::string text;
    friend bool operator==(const PropertyText&, const PropertyText&) = default;
};
template <std::same_as<PropertyText> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::text);
}
struct PropertyPath {
    std::string text;  // a file or folder path
    friend bool operator==(const PropertyPath&, const PropertyPath&) = default;
};
template <std::same_as<PropertyPath> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::text);
}
struct PropertyUrl {
    std::string text;
    friend bool operator==(const PropertyUrl&, const PropertyUrl&) = default;
};
template <std::same_as<PropertyUrl> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::text);
}
// Optional, so a value without "v" is complete: a reference to no node.
struct PropertyNodeRef {
    std::optional<Uuid> node;
    friend bool operator==(const PropertyNodeRef&, const PropertyNodeRef&) = default;
};
template <std::same_as<PropertyNodeRef> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::node);
}
// Any JSON value, kept as it came (objects keep their members in key order).
struct PropertyOpaque {
    json::Value value;
    friend bool operator==(const PropertyOpaque&, const PropertyOpaque&) = default;
};
template <std::same_as<PropertyOpaque> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

// The alternatives in kind order: the index of each is its `ValueKind`.
using ValueVariant = std::variant<bool, int64_t, double, std::pair<double, double>,
                                  std::array<double, 4>, Rgba, PropertyEnum, PropertyText,
                                  PropertyPath, PropertyUrl, PropertyNodeRef, PropertyOpaque>;

// Used as a std::variant. Copy, move, destruction and comparison are out of line
// (property_value.cpp): the variant's own, built in each file that copies or compares a value,
// instantiated every alternative's there, and records holding values copy them everywhere.
struct Value : ValueVariant {
    using ValueVariant::ValueVariant;

    Value();
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    // As the variant compares: the same alternative with equal contents.
    friend bool operator==(const Value& a, const Value& b);
};
template <std::same_as<Value> Self>
constexpr auto describe(json::As<Self>) {
    return json::adjacently_tagged<Self>(
        "Value", "t", "v", json::newtype_variant<bool>("bool", "Bool"),
        json::newtype_variant<int64_t>("int", "Int"),
        json::newtype_variant<double>("float", "Float"),
        json::newtype_variant<std::pair<double, double>>("vec2", "Vec2"),
        json::newtype_variant<std::array<double, 4>>("rect", "Rect"),
        json::newtype_variant<Rgba>("color", "Color"),
        json::newtype_variant<PropertyEnum>("enum", "Enum"),
        json::newtype_variant<PropertyText>("text", "Text"),
        json::newtype_variant<PropertyPath>("path", "Path"),
        json::newtype_variant<PropertyUrl>("url", "Url"),
        json::newtype_variant<PropertyNodeRef>("node_ref", "NodeRef"),
        json::newtype_variant<PropertyOpaque>("opaque", "Opaque"));
}

// The kind of a value, numbered as in JSON's kind list; code that reads values by kind tests it.
enum class ValueKind : uint8_t {
    bool_,
    int_,
    float_,
    vec2,
    rect,
    color,
    enum_,
    text,
    path,
    url,
    node_ref,
    opaque,
};

inline ValueKind kind_of(const Value& v) {
    return static_cast<ValueKind>(v.index());
}

// The kind's word in "t" ("bool", "node_ref" ...).
std::string_view kind_word(ValueKind kind);

template <ValueKind K>
using ValueAlternative = std::variant_alternative_t<static_cast<size_t>(K), ValueVariant>;

// The payload when the value is of kind K, else nullptr.
template <ValueKind K>
const ValueAlternative<K>* value_if(const Value& v) {
    return std::get_if<static_cast<size_t>(K)>(&static_cast<const ValueVariant&>(v));
}

// How readers of settings take a value: a number is an "int" (widened) or a finite "float"; a
// text is an "enum" or a "text" (never a "path" or "url"); a switch is a "bool"; a colour is a
// "color". Any other kind counts as absent.
std::optional<double> as_number(const Value& v);
std::optional<std::string_view> as_text(const Value& v);
std::optional<bool> as_switch(const Value& v);
std::optional<Rgba> as_color(const Value& v);

}  // namespace tandra
