#include "import-obs/sources/text_sources.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/unicode.h"
#include "import-obs/obs_json.h"
#include "import-obs/obs_values.h"

namespace tandra {
namespace {

std::optional<uint64_t> packed(const json::Value& settings, std::string_view key) {
    return obs_json::unsigned_member(settings, key);
}

std::array<float, 4> rgb_with_alpha(uint64_t bits, double alpha) {
    const auto byte = [&](int shift) { return static_cast<float>((bits >> shift) & 0xff) / 255; };
    return {byte(0), byte(8), byte(16), static_cast<float>(alpha)};
}

std::array<float, 4> rgba_of(uint64_t bits) {
    return rgb_with_alpha(bits, static_cast<double>((bits >> 24) & 0xff) / 255);
}

Value color_value(const std::array<float, 4>& c) {
    return Value(Rgba{c[0], c[1], c[2], c[3]});
}

// Modulo 360 with the dividend's sign, then into 0..360.
double wrapped_angle(double degrees) {
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0) {
        angle += 360;
    }
    return angle;
}

json::Value linear_fill(double angle, std::vector<std::string> colors) {
    json::Array list;
    for (std::string& color : colors) {
        list.emplace_back(std::move(color));
    }
    json::Object fill;
    fill["kind"] = json::Value("linear");
    fill["angle"] = json::Value(angle);
    fill["colors"] = json::Value(std::move(list));
    return json::Value(std::move(fill));
}

// The last `count` lines of a chat log, its trailing line feeds dropped.
std::string last_lines(std::string text, uint64_t count) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    std::vector<std::string_view> pieces;
    std::string_view rest = text;
    for (size_t at; (at = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(at + 1)) {
        pieces.push_back(rest.substr(0, at));
    }
    pieces.push_back(rest);
    const size_t first = pieces.size() > count ? pieces.size() - count : 0;
    std::string out;
    for (size_t i = first; i < pieces.size(); ++i) {
        out += (i == first ? "" : "\n");
        out += pieces[i];
    }
    return out;
}

std::string start_case(std::string_view text) {
    std::string out;
    bool after_space = true;
    for (size_t at = 0; at < text.size();) {
        const size_t begin = at;
        const std::optional<char32_t> c = decode_utf8_at(text, at);
        if (!c) {
            out += text[begin];
            at = begin + 1;
            after_space = false;
            continue;
        }
        const std::string_view encoded = text.substr(begin, at - begin);
        if (is_alphabetic(*c)) {
            out += after_space ? to_upper(encoded) : to_lower(encoded);
            after_space = false;
        } else {
            out += encoded;
            after_space = is_white_space(*c);
        }
    }
    return out;
}

}  // namespace

std::optional<double> obs_setting_number(const json::Value& settings, std::string_view key) {
    return obs_json::number_member(settings, key);
}

double estimate_wrapped_lines(std::string_view text, double per_line) {
    double total = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string_view piece =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const double count = static_cast<double>(count_scalars(piece));
        total += std::max(std::ceil(count / per_line), 1.0);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return total;
}

std::string obs_color_hex(const json::Value& settings, std::string_view color_key,
                          std::string_view opacity_key, uint32_t fallback) {
    const uint64_t bits = packed(settings, color_key).value_or(fallback);
    const double opacity = obs_setting_number(settings, opacity_key).value_or(100);
    return color_to_hex(rgb_with_alpha(bits, std::clamp(opacity / 100, 0.0, 1.0)));
}

void convert_text_source(SourceTurn& turn) {
    const bool gdi = turn.obs_id == "text_gdiplus";
    if (!gdi && turn.obs_id != "text_ft2_source") {
        return;
    }
    const json::Value& s = turn.settings;
    const double H = turn.canvas_height;
    PropertyMap& out = turn.properties;
    const auto put = [&](std::string_view key, Value value) {
        out.insert_or_assign(std::string(key), std::move(value));
    };

    const json::Value* font = obs_json::object_member(s, "font");
    const std::string versioned = obs_json::text_or(turn.entry, "versioned_id", "");
    double size = versioned.ends_with("_v2") || versioned.ends_with("_v3") ? 256 : 36;
    std::string family = "Arial";
    double weight = 400;
    if (font != nullptr) {
        family = obs_json::text_or(*font, "face", "Arial");
        size = obs_json::number_member(*font, "size").value_or(size);
        const std::optional<uint64_t> flags = obs_json::unsigned_member(*font, "flags");
        weight = flags && (*flags & 1) != 0 ? 700 : 400;
    }

    std::string text = obs_json::text_or(s, "text", "");
    if (obs_json::is_true(s, gdi ? "chatlog" : "log_mode")) {
        const std::optional<double> lines = obs_setting_number(s, gdi ? "chatlog_lines" : "log_lines");
        double count = lines.value_or(6);
        if (!(count >= 1)) {
            count = 1;
        }
        text = last_lines(std::move(text), static_cast<uint64_t>(std::min(count, 1e18)));
    }
    if (obs_json::is_true(s, "read_from_file")) {
        turn.report.problems.push_back(fmt::format(
            "\"{}\" reads its text from a file; imported with the text it had saved", turn.name));
    }
    if (gdi) {
        switch (obs_json::integer_member(s, "transform", std::nullopt).value_or(0)) {
            case 1: text = to_upper(text); break;
            case 2: text = to_lower(text); break;
            case 3: text = start_case(text); break;
            default: break;
        }
    }

    std::array<float, 4> color{};
    if (gdi) {
        const std::optional<double> opacity = obs_setting_number(s, "opacity");
        color = rgb_with_alpha(packed(s, "color").value_or(0xFFFFFF),
                               opacity ? std::clamp(*opacity / 100, 0.0, 1.0) : 1.0);
    } else {
        color = rgba_of(packed(s, "color1").value_or(0xFFFFFFFF));
    }

    if (!gdi) {
        const std::array<float, 4> second = rgba_of(packed(s, "color2").value_or(0xFFFFFFFF));
        if (second != color) {
            put("fill", Value(PropertyOpaque{
                            linear_fill(90, {color_to_hex(color), color_to_hex(second)})}));
        }
    } else if (obs_json::is_true(s, "gradient")) {
        const std::optional<double> opacity = obs_setting_number(s, "gradient_opacity");
        const std::array<float, 4> second =
            rgb_with_alpha(packed(s, "gradient_color").value_or(0xFFFFFF),
                           std::clamp(opacity ? *opacity / 100 : 1.0, 0.0, 1.0));
        const double angle = wrapped_angle(obs_setting_number(s, "gradient_dir").value_or(90));
        put("fill", Value(PropertyOpaque{
                        linear_fill(angle, {color_to_hex(color), color_to_hex(second)})}));
    }

    const std::string align = obs_json::text_or(s, "align", "");
    if (align == "right" || align == "center") {
        put("align", Value(PropertyEnum{align}));
    }

    if (!gdi) {
        const std::optional<double> width = obs_setting_number(s, "custom_width");
        if (obs_json::is_true(s, "word_wrap") && width && *width > 0) {
            const double per_line = std::max(*width / (size * 0.5), 1.0);
            const double lines = estimate_wrapped_lines(text, per_line);
            put("text_box", Value(std::pair<double, double>{*width / H, lines * size * 1.21 / H}));
            put("fit", Value(false));
        }
    } else if (obs_json::is_true(s, "extents")) {
        const double cx = obs_setting_number(s, "extents_cx").value_or(100);
        const double cy = obs_setting_number(s, "extents_cy").value_or(100);
        if (cx > 0 && cy > 0) {
            put("text_box", Value(std::pair<double, double>{cx / H, cy / H}));
            put("fit", Value(false));
            const std::string valign = obs_json::text_or(s, "valign", "");
            put("valign", Value(PropertyEnum{valign == "center"   ? "middle"
                                             : valign == "bottom" ? "bottom"
                                                                  : "top"}));
        }
    }

    if (gdi) {
        if (const std::optional<double> back = obs_setting_number(s, "bk_opacity");
            back && *back > 0) {
            put("background",
                color_value(rgb_with_alpha(packed(s, "bk_color").value_or(0),
                                           std::min(*back / 100, 1.0))));
        }
        if (obs_json::is_true(s, "outline")) {
            const std::optional<double> outline = obs_setting_number(s, "outline_size");
            const double width = outline ? std::max(*outline, 0.0) * 0.5 : 1.0;
            put("outline_width", Value(width / H));
            const std::optional<double> opacity = obs_setting_number(s, "outline_opacity");
            put("outline_color",
                color_value(rgb_with_alpha(packed(s, "outline_color").value_or(0xFFFFFF),
                                           opacity ? std::min(std::max(*opacity / 100, 0.0), 1.0)
                                                   : 1.0)));
        }
        put("gdi_sizing", Value(true));
        if (obs_json::is_true(s, "vertical")) {
            turn.report.problems.push_back(
                fmt::format("\"{}\" is vertical text in OBS; Studio writes it across", turn.name));
        }
    }

    put("text", Value(PropertyText{text}));
    put("font_family", Value(PropertyText{family}));
    put("size", Value(size / H));
    put("weight", Value(weight));
    put("color", color_value(color));
}

void convert_gradient_source(SourceTurn& turn) {
    if (turn.obs_id != "gradient_source") {
        return;
    }
    const json::Value& s = turn.settings;
    const double H = turn.canvas_height;
    int64_t steps = 1;
    if (const std::optional<int64_t> read = obs_json::integer_member(s, "steps", 9)) {
        steps = std::clamp<int64_t>(*read, 1, 9);
    }
    const auto side = [&](std::string_view key, double fallback) {
        const std::optional<double> value = obs_setting_number(s, key);
        return value && *value > 0 ? *value : fallback;
    };
    std::vector<std::string> colors{obs_color_hex(s, "from_color", "from_opacity", 0xD1D1D1)};
    json::Array midpoints;
    bool moved = false;
    for (int64_t i = 1; i <= steps; ++i) {
        colors.push_back(obs_color_hex(s, fmt::format("to_color_{}", i),
                                       fmt::format("to_opacity_{}", i), 0x000000));
        const double midpoint = std::clamp(
            obs_setting_number(s, fmt::format("midpoint_{}", i)).value_or(50), 0.0, 100.0);
        moved = moved || midpoint != 50;
        midpoints.emplace_back(midpoint);
    }
    const std::optional<double> rotation = obs_setting_number(s, "rotation");
    const double angle = wrapped_angle(rotation ? *rotation + 90 : 360);
    // The first stop as a colour: its RGB bytes and the alpha its text rounds to.
    const uint64_t first = obs_json::unsigned_member(s, "from_color").value_or(0xD1D1D1);
    const std::string& first_text = colors.front();
    const float alpha =
        static_cast<float>(std::stoul(first_text.substr(7, 2), nullptr, 16)) / 255;
    json::Value fill = linear_fill(angle, colors);
    if (moved) {
        (*fill.if_object())["midpoints"] = json::Value(std::move(midpoints));
    }
    if (obs_json::is_true(s, "srgb")) {
        (*fill.if_object())["blend"] = json::Value("linear_light");
    }
    const std::array<float, 4> color = rgb_with_alpha(first, alpha);
    turn.properties.insert_or_assign("color", color_value(color));
    turn.properties.insert_or_assign(
        "size", Value(std::pair<double, double>{side("width", 1920) / H, side("height", 1080) / H}));
    turn.properties.insert_or_assign("fill", Value(PropertyOpaque{std::move(fill)}));
}

}  // namespace tandra
