#include "render/generated/input_overlay/overlay_settings.h"

#include <cmath>
#include <string_view>

#include "render/passes/filter_keys/seeds.h"

namespace tandra::render {

namespace {

// An int or a float as it is, NaN included: the readers below decide what NaN means.
std::optional<double> raw_number(const PropertyBag& props, std::string_view name) {
    if (const int64_t* i = property_if<ValueKind::int_>(props, name)) {
        return static_cast<double>(*i);
    }
    if (const double* f = property_if<ValueKind::float_>(props, name)) {
        return *f;
    }
    return std::nullopt;
}

std::optional<std::string> named_file(const PropertyBag& props, std::string_view name) {
    std::string_view text;
    if (const PropertyText* t = property_if<ValueKind::text>(props, name)) {
        text = t->text;
    } else if (const PropertyPath* p = property_if<ValueKind::path>(props, name)) {
        text = p->text;
    } else {
        return std::nullopt;
    }
    if (text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(text);
}

// Only a text value: the overlay drawing receives the setting as it is.
std::optional<std::string_view> gamepad_text(const PropertyBag& props) {
    if (const PropertyText* t = property_if<ValueKind::text>(props, "gamepad")) {
        return t->text;
    }
    return std::nullopt;
}

}  // namespace

InputOverlaySettings input_overlay_settings(const PropertyBag& props) {
    InputOverlaySettings out;
    if (const std::optional<std::string_view> pad = gamepad_text(props)) {
        out.gamepad = std::string(*pad);
    }
    if (const std::optional<double> v = raw_number(props, "mouse_sensitivity"); v && *v >= 1) {
        out.mouse_sensitivity = static_cast<float>(*v);
    }
    if (const std::optional<double> v = raw_number(props, "mouse_deadzone"); v && *v > 0) {
        out.mouse_dead_zone = static_cast<float>(*v);
    }
    return out;
}

std::optional<std::string> input_overlay_config(const PropertyBag& props) {
    return named_file(props, "config");
}

std::optional<std::string> input_overlay_texture(const PropertyBag& props) {
    return named_file(props, "texture");
}

uint64_t overlay_source_key(const Uuid& source) {
    return id_seed(source);
}

}  // namespace tandra::render
