#include "model/records/sources/neon_records.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "base/error.h"
#include "base/hex.h"
#include "base/unicode.h"

namespace tandra {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// 0 to 255; the clamp comes first, so the conversion is always defined.
int channel_byte(float v) {
    const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<int>(std::round(clamped * 255.0f));
}

}  // namespace

std::string color_to_hex(const ColorTriple& color) {
    std::string out = "#";
    for (float channel : color) {
        const int byte = channel_byte(channel);
        out += hex_digits[byte >> 4];
        out += hex_digits[byte & 0xf];
    }
    return out;
}

std::optional<ColorTriple> parse_hex_color(std::string_view text) {
    std::string_view digits = trim_white_space(text);
    while (!digits.empty() && digits.front() == '#') {
        digits.remove_prefix(1);
    }
    if (digits.size() != 6) {
        return std::nullopt;
    }
    ColorTriple color{};
    for (size_t i = 0; i < 3; ++i) {
        const int high = hex_digit_value(digits[2 * i]);
        const int low = hex_digit_value(digits[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        color[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return color;
}

Result<void> PaletteColorsCodec::write_compact(json::CompactWriter& w,
                                               const std::vector<ColorTriple>& v) {
    TRY(w.enter());
    w.out() += '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0) {
            w.out() += ',';
        }
        json::append_string(w.out(), color_to_hex(v[i]));
    }
    w.out() += ']';
    w.leave();
    return {};
}

Result<json::Value> PaletteColorsCodec::write_document(json::DocWriter& w,
                                                       const std::vector<ColorTriple>& v) {
    TRY(w.enter());
    json::Array out;
    out.reserve(v.size());
    for (const ColorTriple& color : v) {
        out.emplace_back(color_to_hex(color));
    }
    w.leave();
    return json::Value(std::move(out));
}

}  // namespace tandra
