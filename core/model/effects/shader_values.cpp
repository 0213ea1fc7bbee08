#include "model/effects/shader_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/state/shader_number.h"

namespace tandra {

namespace {

// Bounds of another alternative than expected (a param built by hand) do not limit.
template <typename T>
T lower_bound_of(const ShaderBound& bound) {
    const T* v = std::get_if<T>(&bound);
    return v != nullptr ? *v : std::numeric_limits<T>::lowest();
}

template <typename T>
T upper_bound_of(const ShaderBound& bound) {
    const T* v = std::get_if<T>(&bound);
    return v != nullptr ? *v : std::numeric_limits<T>::max();
}

template <typename T>
T limit(T v, const ShaderParam& param) {
    return std::min(std::max(v, lower_bound_of<T>(param.min)), upper_bound_of<T>(param.max));
}

std::optional<Value> fitted(const ShaderParam& param, const Value& stored) {
    const int64_t* whole = value_if<ValueKind::int_>(stored);
    const double* number = value_if<ValueKind::float_>(stored);
    switch (param.kind) {
        case ShaderParamKind::float_:
            if (whole != nullptr) {
                return Value{limit(static_cast<double>(*whole), param)};
            }
            if (number != nullptr && !std::isnan(*number)) {
                return Value{limit(*number, param)};
            }
            return std::nullopt;
        case ShaderParamKind::int_:
            if (whole != nullptr) {
                return Value{limit(*whole, param)};
            }
            if (number != nullptr) {
                return Value{limit(round_to_int64(*number), param)};
            }
            return std::nullopt;
        case ShaderParamKind::bool_:
            if (kind_of(stored) == ValueKind::bool_) {
                return stored;
            }
            return std::nullopt;
        case ShaderParamKind::color:
            if (kind_of(stored) == ValueKind::color) {
                return stored;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

float srgb_to_linear(float c) {
    const double v = c;
    return static_cast<float>(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
}

ShaderSlot slot_of(const Value& value) {
    if (const double* f = value_if<ValueKind::float_>(value)) {
        return {static_cast<float>(*f), 0, 0, 0};
    }
    if (const int64_t* i = value_if<ValueKind::int_>(value)) {
        return {static_cast<float>(*i), 0, 0, 0};
    }
    if (const bool* b = value_if<ValueKind::bool_>(value)) {
        return {*b ? 1.0f : 0.0f, 0, 0, 0};
    }
    if (const Rgba* c = value_if<ValueKind::color>(value)) {
        return {srgb_to_linear(c->r), srgb_to_linear(c->g), srgb_to_linear(c->b), c->a};
    }
    return {0, 0, 0, 0};
}

}  // namespace

Value shader_param_value(const ShaderParam& param, const std::optional<Value>& stored) {
    if (stored) {
        if (std::optional<Value> value = fitted(param, *stored)) {
            return std::move(*value);
        }
    }
    return param.default_value;
}

std::vector<ShaderSlot> shader_slots(std::span<const ShaderParam> params,
                                     const ShaderValueLookup& lookup) {
    if (params.empty()) {
        return {ShaderSlot{0, 0, 0, 0}};
    }
    std::vector<ShaderSlot> slots;
    slots.reserve(params.size());
    for (const ShaderParam& param : params) {
        slots.push_back(slot_of(shader_param_value(param, lookup(param.name))));
    }
    return slots;
}

}  // namespace tandra
