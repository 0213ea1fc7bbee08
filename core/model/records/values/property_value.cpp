#include "model/records/values/property_value.h"

#include <cmath>
#include <tuple>

namespace tandra {

namespace {

// The words of the description, so the kind list lives in one place.
constexpr auto kind_words = [] {
    constexpr auto& variants = json::description_of<Value>.variants;
    return std::apply([](const auto&... v) { return std::array{v.word...}; }, variants);
}();
static_assert(kind_words.size() == static_cast<size_t>(ValueKind::opaque) + 1);

}  // namespace

Value::Value() = default;
Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

bool operator==(const Value& a, const Value& b) {
    return static_cast<const ValueVariant&>(a) == static_cast<const ValueVariant&>(b);
}

std::string_view kind_word(ValueKind kind) {
    return kind_words[static_cast<size_t>(kind)];
}

std::optional<double> as_number(const Value& v) {
    if (const int64_t* i = value_if<ValueKind::int_>(v)) {
        return static_cast<double>(*i);
    }
    if (const double* f = value_if<ValueKind::float_>(v); f != nullptr && std::isfinite(*f)) {
        return *f;
    }
    return std::nullopt;
}

std::optional<std::string_view> as_text(const Value& v) {
    if (const PropertyEnum* e = value_if<ValueKind::enum_>(v)) {
        return e->text;
    }
    if (const PropertyText* t = value_if<ValueKind::text>(v)) {
        return t->text;
    }
    return std::nullopt;
}

std::optional<bool> as_switch(const Value& v) {
    if (const bool* b = value_if<ValueKind::bool_>(v)) {
        return *b;
    }
    return std::nullopt;
}

std::optional<Rgba> as_color(const Value& v) {
    if (const Rgba* c = value_if<ValueKind::color>(v)) {
        return *c;
    }
    return std::nullopt;
}

}  // namespace tandra
