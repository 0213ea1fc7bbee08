#include "render/passes/filter_params/colour_filters.h"

#include <cmath>
#include <string>
#include <string_view>

#include "model/audio/filter_property_default.h"
#include "model/records/values/property_bag.h"
#include "render/passes/filter_params/filter_tables.h"
#include "render/passes/filter_params/pass_records.h"

namespace tandra::render {
namespace {

constexpr ColorMatrix identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

double number(const Filter& filter, std::string_view name, double fallback) {
    return property_bag_get(filter, name, render_clock()).value_or(fallback);
}

float number_f(const Filter& filter, std::string_view name, double fallback) {
    return static_cast<float>(number(filter, name, fallback));
}

float srgb_to_linear(float x) {
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

std::optional<std::array<float, 3>> linear_colour(const Filter& filter, std::string_view name) {
    const std::optional<Rgba> colour = color_property(filter.props, name);
    if (!colour) {
        return std::nullopt;
    }
    return std::array<float, 3>{srgb_to_linear(colour->r), srgb_to_linear(colour->g),
                                srgb_to_linear(colour->b)};
}

// Enumerations come as enum or text values; the key of a chroma key only as an enum.
std::optional<std::string_view> enum_only(const PropertyBag& props, std::string_view name) {
    if (const auto* choice = property_if<ValueKind::enum_>(props, name)) {
        return std::string_view(choice->text);
    }
    return std::nullopt;
}

// Smoothness and spill divide in the pass: a stored value is held above 0 (NaN too).
float held_above_zero(const Filter& filter, std::string_view name, double fallback) {
    if (find_property(filter.props, name) == nullptr) {
        return static_cast<float>(fallback);
    }
    const double v = number(filter, name, fallback);
    return v >= 0.0001 ? static_cast<float>(v) : 0.0001f;
}

void store_matrix(FilterParams& p, const ColorMatrix& m) {
    p.m0 = m[0];
    p.m1 = m[1];
    p.m2 = m[2];
    p.m3 = m[3];
}

std::array<double, 4> channel_set(const Filter& filter, std::string_view key, double fallback) {
    const std::string base(key);
    return {number(filter, base + "_r", fallback), number(filter, base + "_g", fallback),
            number(filter, base + "_b", fallback), number(filter, base, fallback)};
}

std::array<float, 3> tint_color(const Filter& filter, std::string_view key) {
    const std::string base = "tint_" + std::string(key);
    return {number_f(filter, base + "_r", 1), number_f(filter, base + "_g", 1),
            number_f(filter, base + "_b", 1)};
}

}  // namespace

ColorMatrix multiply_color_matrix(const ColorMatrix& x, const ColorMatrix& y) {
    ColorMatrix out{};
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = 0; j < 4; ++j) {
            float sum = 0;
            for (size_t k = 0; k < 4; ++k) {
                sum += x[i][k] * y[k][j];
            }
            out[i][j] = sum;
        }
    }
    return out;
}

float gamma_mapping(float x) {
    return x < 0 ? 1 - x : 1 / (x + 1);
}
float contrast_mapping(float x) {
    return x < 0 ? 1 / (1 - x) : x + 1;
}

FilterParams color_correction_params(const Filter& filter, uint32_t width, uint32_t height,
                                     int8_t alpha_kind) {
    FilterParams p = pass_base(PassMode::color_correct, width, height, alpha_kind);
    p.d[0] = gamma_mapping(number_f(filter, "gamma", 0));

    const float c = contrast_mapping(number_f(filter, "contrast", 0));
    const ColorMatrix contrast{{{c, 0, 0, 0}, {0, c, 0, 0}, {0, 0, c, 0}, {0, 0, 0, 1}}};

    const float lift = number_f(filter, "brightness", 0);
    ColorMatrix brightness = identity;
    brightness[3] = {lift, lift, lift, 1};

    const float s = number_f(filter, "saturation", 0) + 1;
    const float u = 1 - s;
    const ColorMatrix saturation{{{s + 0.299f * u, 0.299f * u, 0.299f * u, 0},
                                  {0.587f * u, s + 0.587f * u, 0.587f * u, 0},
                                  {0.114f * u, 0.114f * u, s + 0.114f * u, 0},
                                  {0, 0, 0, 1}}};

    const float h = number_f(filter, "hue_shift", 0) * 0.0174533f;
    const float q = std::sin(h / 2) * 0.57735f;
    const float cq = std::cos(h / 2) * q;
    const float qq = q * q;
    const float o = number_f(filter, "opacity", 1);
    const ColorMatrix hue{{{1 - 4 * qq, 2 * (qq - cq), 2 * (qq + cq), 0},
                           {2 * (qq + cq), 1 - 4 * qq, 2 * (qq - cq), 0},
                           {2 * (qq - cq), 2 * (qq + cq), 1 - 4 * qq, 0},
                           {0, 0, 0, o}}};

    const auto times = linear_colour(filter, "color_multiply").value_or(std::array{1.f, 1.f, 1.f});
    const auto plus = linear_colour(filter, "color_add").value_or(std::array{0.f, 0.f, 0.f});
    const ColorMatrix colour{{{times[0], 0, 0, 0},
                              {0, times[1], 0, 0},
                              {0, 0, times[2], 0},
                              {plus[0], plus[1], plus[2], 1}}};

    ColorMatrix m = multiply_color_matrix(contrast, brightness);
    m = multiply_color_matrix(m, saturation);
    m = multiply_color_matrix(m, hue);
    store_matrix(p, multiply_color_matrix(m, colour));
    return p;
}

std::optional<std::array<float, 3>> chroma_key_color(const Filter& filter, const AutoKey* border) {
    const std::optional<std::string_view> key = enum_only(filter.props, "key");
    if (key == "magenta") {
        return std::array<float, 3>{1, 0, 1};
    }
    if (key == "blue") {
        return std::array<float, 3>{0, 0.6f, 1};
    }
    if (key == "custom") {
        if (const std::optional<Rgba> c = color_property(filter.props, "key_color")) {
            return std::array<float, 3>{c->r, c->g, c->b};
        }
        return std::array<float, 3>{0, 1, 0};
    }
    if (key == "auto") {
        if (border == nullptr) {
            return std::nullopt;
        }
        return std::array<float, 3>{border->red, border->green, border->blue};
    }
    return std::array<float, 3>{0, 1, 0};
}

std::optional<FilterParams> chroma_key_params(const Filter& filter, uint32_t width, uint32_t height,
                                              int8_t alpha_kind, const AutoKey* border) {
    const std::optional<std::array<float, 3>> key = chroma_key_color(filter, border);
    if (!key) {
        return std::nullopt;
    }
    const auto [r, g, b] = *key;
    FilterParams p = pass_base(PassMode::chroma_key, width, height, alpha_kind);
    const bool automatic = border != nullptr && enum_only(filter.props, "key") == "auto";
    float similarity = 0.4f;
    if (find_property(filter.props, "similarity") != nullptr) {
        similarity = number_f(filter, "similarity", 0.4);
    } else if (automatic) {
        similarity = border->similarity;
    }
    p.b = {-0.100644f * r - 0.338572f * g + 0.439216f * b + 0.501961f,
           0.439216f * r - 0.398942f * g - 0.040274f * b + 0.501961f, similarity,
           held_above_zero(filter, "smoothness", 0.08)};
    p.c = {held_above_zero(filter, "spill", 0.1), number_f(filter, "opacity", 1),
           contrast_mapping(number_f(filter, "contrast", 0)), number_f(filter, "brightness", 0)};
    p.d = {gamma_mapping(number_f(filter, "gamma", 0)), 0, 0, 0};
    return p;
}

FilterParams color_grade_params(const Filter& filter, uint32_t width, uint32_t height,
                                int8_t alpha_kind) {
    const auto lift = channel_set(filter, "lift", 0);
    const auto gamma = channel_set(filter, "gamma", 0);
    const auto gain = channel_set(filter, "gain", 1);
    const auto offset = channel_set(filter, "offset", 0);
    const auto f = [](double v) { return static_cast<float>(v); };
    const auto g = [&](size_t i) {
        return gamma_mapping(f(gamma[i])) * gamma_mapping(f(gamma[3]));
    };

    const std::optional<std::string_view> detection = text_property(filter.props, "tint_detection");
    const float detection_code = detection == "hsv" ? 0.f : detection == "hsl" ? 1.f : 2.f;
    const std::optional<std::string_view> mode = text_property(filter.props, "tint_mode");
    const float mode_code = mode == "exp"     ? 1.f
                            : mode == "exp2"  ? 2.f
                            : mode == "log"   ? 3.f
                            : mode == "log10" ? 4.f
                                              : 0.f;

    FilterParams p = pass_base(PassMode::color_grade, width, height, alpha_kind);
    p.b = {f((1 - lift[3]) * (1 - lift[0])), f((1 - lift[3]) * (1 - lift[1])),
           f((1 - lift[3]) * (1 - lift[2])), g(0)};
    p.c = {g(1), g(2), f(gain[0] * gain[3]), f(gain[1] * gain[3])};
    p.d = {f(gain[2] * gain[3]), f(offset[0] + offset[3]), f(offset[1] + offset[3]),
           f(offset[2] + offset[3])};
    const auto shadow = tint_color(filter, "shadow");
    const auto midtone = tint_color(filter, "midtone");
    const auto highlight = tint_color(filter, "highlight");
    p.m0 = {shadow[0], shadow[1], shadow[2], detection_code};
    p.m1 = {midtone[0], midtone[1], midtone[2], mode_code};
    p.m2 = {highlight[0], highlight[1], highlight[2], number_f(filter, "tint_exponent", 1.5)};
    p.m3 = {number_f(filter, "hue", 0) / 360, number_f(filter, "saturation", 1),
            number_f(filter, "lightness", 1), number_f(filter, "contrast", 1)};
    return p;
}

}  // namespace tandra::render
