#include "render/generated/chat_overlay/values/unit_byte.h"

#include <cmath>
#include <map>
#include <string>

#include "json/record_io.h"

namespace tandra::chat_overlay {

uint8_t unit_to_byte(float x) {
    if (!(x > 0.0f)) {
        return 0;  // below 0, and NaN
    }
    if (x >= 1.0f) {
        return 255;
    }
    return static_cast<uint8_t>(std::round(x * 255.0f));
}

Rgba8 rgba_to_rgba8(const Rgba& color) {
    return {unit_to_byte(color.r), unit_to_byte(color.g), unit_to_byte(color.b),
            unit_to_byte(color.a)};
}

float srgb_to_linear(float c) {
    if (c <= 0.04045f) {
        return c / 12.92f;
    }
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linear_to_srgb(float c) {
    if (!(c > 0.0f)) {
        c = 0.0f;
    }
    if (c <= 0.0031308f) {
        return 12.92f * c;
    }
    return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

float linear_to_srgb_scaled(float c, float k) {
    return linear_to_srgb(c / k);
}

namespace {
json::Value component(float v) {
    return std::isfinite(v) ? json::Value(static_cast<double>(v)) : json::Value(nullptr);
}
}  // namespace

json::Value color_to_json(const Rgba& color) {
    json::Object out;
    out.emplace("r", component(color.r));
    out.emplace("g", component(color.g));
    out.emplace("b", component(color.b));
    out.emplace("a", component(color.a));
    return json::Value(std::move(out));
}

json::Value property_value_to_tagged_json(const Value& value) {
    // The record writer refuses nothing but nesting beyond its limit, which a typed value with an
    // opaque tree of our own reading cannot reach; such a value is written as null.
    auto written = json::to_document(value);
    json::Value out = written ? std::move(*written) : json::Value(nullptr);
    // Non-finite floats are written as null, wherever the kind keeps them.
    auto finite_or_null = [](json::Value& v) {
        if (const double* d = std::get_if<double>(&v.data); d != nullptr && !std::isfinite(*d)) {
            v = json::Value(nullptr);
        }
    };
    if (json::Object* o = out.if_object()) {
        if (auto it = o->find("v"); it != o->end()) {
            finite_or_null(it->second);
            if (json::Array* a = it->second.if_array()) {
                for (json::Value& e : *a) {
                    finite_or_null(e);
                }
            }
        }
    }
    if (const Rgba* color = value_if<ValueKind::color>(value)) {
        out.if_object()->insert_or_assign("v", color_to_json(*color));
    }
    return out;
}

std::optional<Rgba8> property_color_rgba8(const PropertyBag& bag, std::string_view name) {
    const Rgba* color = property_if<ValueKind::color>(bag, name);
    if (color == nullptr) {
        return std::nullopt;
    }
    return rgba_to_rgba8(*color);
}

}  // namespace tandra::chat_overlay
