#include "render/common/value_texts/value_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <variant>

#include "base/uuid.h"
#include "json/write.h"

namespace tandra::render {

namespace {

// The shortest scientific form ("d.ddde-05") laid out as the printed form wants it.
std::string lay_out_float(std::string_view scientific) {
    std::string sign;
    if (scientific.starts_with('-')) {
        sign = "-";
        scientific.remove_prefix(1);
    }
    const size_t e = scientific.find('e');
    std::string digits(scientific.substr(0, e));
    std::erase(digits, '.');
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'),
                    scientific.data() + scientific.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const bool zero = digits == "0";
    if (!zero && (exponent >= 16 || exponent < -4)) {
        std::string out = sign + digits.substr(0, 1);
        if (digits.size() > 1) {
            out += "." + digits.substr(1);
        }
        return out + "e" + std::to_string(exponent);
    }
    if (zero) {
        return sign + "0.0";
    }
    if (exponent < 0) {
        return sign + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        return sign + digits + std::string(whole - digits.size(), '0') + ".0";
    }
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

template <typename F>
std::string float_text(F v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-inf" : "inf";
    }
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return lay_out_float(std::string_view(buf, result.ptr));
}

// A text in double quotes: quote and backslash escaped, \n \r \t \0, other controls as \u{..}.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "\\u{%x}", byte);
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string bytes_text(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return "[" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
           std::to_string(a) + "]";
}

template <typename T, typename Print>
std::string optional_text(const std::optional<T>& value, Print print) {
    return value ? "Some(" + print(*value) + ")" : std::string("None");
}

template <typename List, typename Print>
std::string list_text(const List& list, Print print) {
    std::string out = "[";
    bool first = true;
    for (const auto& item : list) {
        if (!first) {
            out += ", ";
        }
        first = false;
        out += print(item);
    }
    return out + "]";
}

std::string pair_text(uint32_t a, uint32_t b) {
    return "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
}

uint32_t half_up(uint32_t v) {
    return std::max<uint32_t>(v / 2 + v % 2, 1);
}

}  // namespace

std::string float_debug_text(double v) {
    return float_text(v);
}

std::string float_debug_text(float v) {
    return float_text(v);
}

std::string debug_text(const Rgba& color) {
    return "Rgba { r: " + float_text(color.r) + ", g: " + float_text(color.g) +
           ", b: " + float_text(color.b) + ", a: " + float_text(color.a) + " }";
}

std::string debug_text(const Value& value) {
    struct Printer {
        std::string operator()(bool b) const { return b ? "Bool(true)" : "Bool(false)"; }
        std::string operator()(int64_t i) const { return "Int(" + std::to_string(i) + ")"; }
        std::string operator()(double d) const { return "Float(" + float_text(d) + ")"; }
        std::string operator()(const std::pair<double, double>& v) const {
            return "Vec2([" + float_text(v.first) + ", " + float_text(v.second) + "])";
        }
        std::string operator()(const std::array<double, 4>& r) const {
            return "Rect(" + list_text(r, [](double d) { return float_text(d); }) + ")";
        }
        std::string operator()(const Rgba& c) const { return "Color(" + debug_text(c) + ")"; }
        std::string operator()(const PropertyEnum& e) const {
            return "Enum(" + quoted(e.text) + ")";
        }
        std::string operator()(const PropertyText& t) const {
            return "Text(" + quoted(t.text) + ")";
        }
        std::string operator()(const PropertyPath& p) const {
            return "Path(" + quoted(p.text) + ")";
        }
        std::string operator()(const PropertyUrl& u) const { return "Url(" + quoted(u.text) + ")"; }
        std::string operator()(const PropertyNodeRef& r) const {
            return "NodeRef(" +
                   optional_text(r.node, [](const Uuid& id) { return uuid_text(id); }) + ")";
        }
        std::string operator()(const PropertyOpaque& o) const {
            // The compact JSON text: one line, members in key order, so it changes with the value.
            return "Opaque(" + json::to_compact_text(o.value) + ")";
        }
    };
    return std::visit(Printer{}, static_cast<const ValueVariant&>(value));
}

std::string debug_text(const LedSettings& led) {
    constexpr std::string_view letterings[] = {"Smooth", "Sign5x7", "Sign7x9"};
    return "LedText { spacing: " +
           optional_text(led.spacing, [](double d) { return float_text(d); }) +
           ", dot: " + float_text(led.dot) + ", ghost: " + float_text(led.ghost) +
           ", glow: " + float_text(led.glow) + ", glow_size: " + float_text(led.glow_size) +
           ", color: " + optional_text(led.color, [](const Rgba& c) { return debug_text(c); }) +
           ", lettering: " + std::string(letterings[static_cast<size_t>(led.lettering)]) + " }";
}

std::string debug_text(const GradientFill& fill) {
    constexpr std::string_view kinds[] = {"Linear", "Radial", "Conic"};
    const auto colour = [](PackedColour word) {
        return bytes_text(static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                          static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24));
    };
    return "Fill { kind: " + std::string(kinds[static_cast<size_t>(fill.kind)]) +
           ", angle: " + float_text(static_cast<float>(fill.angle)) +
           ", colors: " + list_text(fill.colours, colour) +
           ", midpoints: " + list_text(fill.midpoints, [](float m) { return float_text(m); }) +
           ", linear_light: " + (fill.linear_light ? "true" : "false") + " }";
}

std::string debug_text(const chat_overlay::TextOutline& outline) {
    return "TextOutline { width: " + float_text(outline.width) + ", color: " +
           bytes_text(outline.color[0], outline.color[1], outline.color[2], outline.color[3]) +
           " }";
}

std::optional<NeonSignSizes> neon_sign_sizes(uint32_t width, uint32_t height, uint32_t pad) {
    const uint64_t out_width = uint64_t{width} + 2 * uint64_t{pad};
    const uint64_t out_height = uint64_t{height} + 2 * uint64_t{pad};
    if (out_width > UINT32_MAX || out_height > UINT32_MAX) {
        return std::nullopt;
    }
    NeonSignSizes sizes;
    sizes.pad = pad;
    sizes.out_width = static_cast<uint32_t>(out_width);
    sizes.out_height = static_cast<uint32_t>(out_height);
    sizes.half_width = half_up(sizes.out_width);
    sizes.half_height = half_up(sizes.out_height);
    sizes.quarter_width = half_up(sizes.half_width);
    sizes.quarter_height = half_up(sizes.half_height);
    return sizes;
}

std::string debug_text(const NeonSignSizes& sizes) {
    return "Sizes { pad: " + std::to_string(sizes.pad) +
           ", out: " + pair_text(sizes.out_width, sizes.out_height) +
           ", half: " + pair_text(sizes.half_width, sizes.half_height) +
           ", quarter: " + pair_text(sizes.quarter_width, sizes.quarter_height) + " }";
}

}  // namespace tandra::render
