#include "input/legacy_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "input/json_layout.h"
#include "input/key_codes.h"

namespace tandra::input {
namespace {

constexpr std::string_view white_space = " \t\n\r\f\v";

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(white_space) - first + 1);
}

// A number as the layouts use it: truncated toward zero, 0 when it is not one.
double truncated(std::string_view text) {
    return static_cast<double>(truncated_integer(decimal_number(text).value_or(0)));
}

const std::string& item(const std::vector<std::string>& list, size_t i) {
    return list[std::min(i, list.size() - 1)];
}

uint32_t side(double value) {
    if (!(value >= 1)) {
        return 1;
    }
    return value >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(value);
}

// "0x" or "0X", an optional "+", hexadecimal digits fitting 16 bits; else 0.
uint16_t legacy_code(std::string_view text) {
    if (text.size() <= 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return 0;
    }
    text.remove_prefix(2);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return 0;
    }
    uint32_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return 0;
        }
        value = value * 16 + static_cast<uint32_t>(digit);
        if (value > 0xFFFF) {
            return 0;
        }
    }
    return static_cast<uint16_t>(value);
}

OverlayElement element(std::string id, ElementKind kind, float x, float y, float u, float v,
                       float w, float h) {
    OverlayElement e;
    e.id = std::move(id);
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.u = u;
    e.v = v;
    e.w = w;
    e.h = h;
    return e;
}

OverlayLayout keyboard(const LegacyValues& m, int64_t key_count) {
    const auto number = [&](std::string_view key) { return double(legacy_int(m, key)); };
    const double rows = number("key_rows"), cols = number("key_cols");
    const double key_w = number("key_abs_w"), key_h = number("key_abs_h");
    const double gap_v = number("key_space_v"), gap_h = number("key_space_h");
    const double row_gap = number("texture_v_space"), tex_cols = number("texture_w");
    const auto order = legacy_list(m, "key_order"), widths = legacy_list(m, "key_width"),
               heights = legacy_list(m, "key_height"), col_of = legacy_list(m, "key_col"),
               row_of = legacy_list(m, "key_row");
    OverlayLayout layout;
    double tex_col = 0, tex_u = 1, tex_v = 1;
    for (int64_t k = 0; k < std::min(key_count, legacy_key_limit); ++k) {
        const size_t i = static_cast<size_t>(k);
        if (tex_col >= tex_cols) {
            tex_col = 0;
            tex_u = 1;
            tex_v = tex_v + row_gap + 6;
        }
        const double wu = truncated(item(widths, i)), hu = truncated(item(heights, i));
        const uint16_t legacy = legacy_code(item(order, i));
        const double row = truncated(item(row_of, i)), col = truncated(item(col_of, i));
        double width = wu * key_w + (wu - 1) * gap_h;
        const double height = hu * key_h + (hu - 1) * gap_v;
        double shift = 0, step = 1;
        if (wu >= 2 && gap_h > 0) {
            shift = std::trunc(((wu - 1) * gap_h + width) / 2) - std::trunc(width / 2);
            width -= shift;
            step = wu;
        }
        OverlayElement e =
            element("key" + std::to_string(k), ElementKind::Key,
                    float(col * (key_w + gap_h) + shift), float(row * (key_h + gap_v)),
                    float(tex_u - 1), float(tex_v - 1), float(width), float(height));
        e.code = key_from_legacy(legacy).value_or(legacy);
        layout.elements.push_back(std::move(e));
        tex_col += step;
        tex_u += wu * (key_w + 3);
    }
    layout.width = side(key_w * cols + (cols - 1) * gap_h);
    layout.height = side((key_h + gap_v) * rows);
    return layout;
}

OverlayLayout mouse(const LegacyValues& m, int64_t key_count) {
    const bool show = legacy_bool(m, "show_mouse_movement");
    const bool arrow = legacy_bool(m, "use_arrow");
    const double field_radius = double(legacy_int(m, "mouse_field_radius"));
    std::vector<std::string_view> parts = {"lmb",  "rmb", "mmb", "smb1",
                                           "smb2", "mwu", "mwd", "body"};
    if (show && arrow) {
        parts.push_back("arrow");
    } else if (show) {
        parts.insert(parts.end(), {"field", "dot"});
    }
    parts.resize(static_cast<size_t>(std::min<int64_t>(key_count, int64_t(parts.size()))));
    OverlayLayout layout;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string p(parts[i]);
        const auto [u, v] = legacy_pair(m, "mouse_" + p + "_u_v");
        const auto [w, h] = legacy_pair(m, "mouse_" + p + "_w_h");
        auto [x, y] = legacy_pair(m, "mouse_" + p + "_x_y");
        ElementKind kind = ElementKind::Picture;
        uint8_t detail = 0;
        float radius = 0;
        if (show && i + 1 == parts.size()) {
            kind = ElementKind::MouseMove;
            if (arrow) {
                detail = 1;
                x -= std::floor(w / 2);
                y -= std::floor(h / 2);
            } else {
                radius = float(field_radius);
            }
        } else if (p == "lmb" || p == "rmb" || p == "mmb" || p == "smb1" || p == "smb2") {
            kind = ElementKind::MouseButton;
            detail = p == "lmb" ? 1 : p == "rmb" ? 2 : p == "mmb" ? 3 : p == "smb1" ? 5 : 4;
        } else if (p == "mwu" || p == "mwd") {
            kind = ElementKind::WheelDirection;
            detail = p == "mwu" ? 1 : 0;
        }
        OverlayElement e = element(p, kind, x, y, u, v, w, h);
        e.detail = detail;
        e.radius = radius;
        layout.elements.push_back(std::move(e));
    }
    const auto [width, height] = legacy_pair(m, "mouse_layout_w_h");
    layout.width = side(width);
    layout.height = side(height);
    return layout;
}

OverlayLayout controller(const LegacyValues& m) {
    const auto n = [&](std::string_view key) { return float(legacy_int(m, key)); };
    const float r = std::floor(n("pad_analog_dim") / 2);
    const float s = n("pad_x_dim") + 3;
    OverlayLayout layout;
    auto& out = layout.elements;
    out.push_back(element("body", ElementKind::Picture, 0, 0, 1, 1, n("pad_w"), n("pad_h")));
    for (const bool right : {false, true}) {
        OverlayElement stick =
            element(right ? "right_stick" : "left_stick", ElementKind::PadStick,
                    n(right ? "pad_r_analog_x" : "pad_l_analog_x") - r,
                    n(right ? "pad_r_analog_y" : "pad_l_analog_y") - r, n("pad_analog_u"),
                    n("pad_analog_v"), n("pad_analog_dim"), n("pad_analog_dim"));
        stick.detail = right ? 1 : 0;
        stick.radius = n("pad_analog_radius");
        out.push_back(std::move(stick));
    }
    out.push_back(element("player", ElementKind::PadPlayer, n("pad_port_x"), n("pad_port_y"),
                          n("pad_port_u"), n("pad_port_v"), n("pad_port_dim"), n("pad_port_dim")));
    struct Button {
        const char* id;
        uint8_t bit;
        float u, v, w, h;
    };
    const float x_dim = n("pad_x_dim");
    const float dpad_u = n("pad_dpad_pressed_u"), dpad_v = n("pad_dpad_pressed_v"),
                dpad = n("pad_dpad_dim");
    const Button buttons[] = {
        {"a", 0, n("pad_x_u") + 3 * s, n("pad_x_v"), x_dim, x_dim},
        {"b", 1, n("pad_x_u") + 2 * s, n("pad_x_v"), x_dim, x_dim},
        {"x", 2, n("pad_x_u"), n("pad_x_v"), x_dim, x_dim},
        {"y", 3, n("pad_x_u") + s, n("pad_x_v"), x_dim, x_dim},
        {"lb", 9, n("pad_b_u"), n("pad_b_v"), n("pad_b_w"), n("pad_b_h")},
        {"rb", 10, n("pad_b_u") + n("pad_b_w") + 3, n("pad_b_v"), n("pad_b_w"), n("pad_b_h")},
        {"back", 4, n("pad_back_u"), n("pad_back_v"), n("pad_back_w"), n("pad_back_h")},
        {"start", 6, n("pad_back_u") + n("pad_back_w") + 3, n("pad_back_v"), n("pad_back_w"),
         n("pad_back_h")},
        {"dpad_left", 13, dpad_u, dpad_v, dpad, dpad},
        {"dpad_right", 14, dpad_u, dpad_v, dpad, dpad},
        {"dpad_up", 11, dpad_u, dpad_v, dpad, dpad},
        {"dpad_down", 12, dpad_u, dpad_v, dpad, dpad},
    };
    for (const Button& b : buttons) {
        if (b.w > 0 && b.h > 0) {
            const std::string id = b.id;
            OverlayElement e = element(id, ElementKind::PadButton, n("pad_" + id + "_x"),
                                       n("pad_" + id + "_y"), b.u, b.v, b.w, b.h);
            e.detail = b.bit;
            out.push_back(std::move(e));
        }
    }
    const float t_w = n("pad_t_w"), t_h = n("pad_t_h");
    if (t_w > 0 && t_h > 0) {
        for (const bool right : {false, true}) {
            OverlayElement e =
                element(right ? "rt" : "lt", ElementKind::PadTrigger,
                        n(right ? "pad_rt_x" : "pad_lt_x"), n(right ? "pad_rt_y" : "pad_lt_y"),
                        n("pad_t_u") + (right ? t_w + 3 : 0), n("pad_t_v"), t_w, t_h);
            e.detail = 4;
            e.code = static_cast<uint16_t>(0x100 | (right ? 1 : 0));
            out.push_back(std::move(e));
        }
    }
    layout.width = side(n("pad_w"));
    layout.height = side(n("pad_h"));
    return layout;
}

}  // namespace

LegacyValues legacy_values(std::string_view text) {
    LegacyValues values;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        line = trimmed(line);
        const size_t equals = line.find('=');
        if (line.empty() || line.starts_with('#') || equals == std::string_view::npos) {
            continue;
        }
        std::string_view key = trimmed(line.substr(0, equals));
        const size_t underscore = key.find('_');
        if (underscore != std::string_view::npos && underscore > 0 &&
            std::all_of(key.begin(), key.begin() + underscore,
                        [](char c) { return c >= '0' && c <= '9'; })) {
            key.remove_prefix(underscore + 1);
        }
        values.insert_or_assign(std::string(key), std::string(trimmed(line.substr(equals + 1))));
    }
    return values;
}

int64_t legacy_int(const LegacyValues& values, std::string_view key) {
    const auto found = values.find(key);
    return found == values.end() ? 0 : truncated_integer(decimal_number(found->second).value_or(0));
}

bool legacy_bool(const LegacyValues& values, std::string_view key) {
    const auto found = values.find(key);
    if (found == values.end()) {
        return false;
    }
    const std::string& v = found->second;
    return v == "true" || v == "TRUE" || v == "True" || v == "1";
}

std::vector<std::string> legacy_list(const LegacyValues& values, std::string_view key) {
    const auto found = values.find(key);
    std::string_view rest = found == values.end() ? std::string_view() : found->second;
    std::vector<std::string> items;
    while (true) {
        const size_t comma = rest.find(',');
        items.emplace_back(trimmed(rest.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return items;
        }
        rest.remove_prefix(comma + 1);
    }
}

std::array<float, 2> legacy_pair(const LegacyValues& values, std::string_view key) {
    const std::vector<std::string> list = legacy_list(values, key);
    return {float(truncated(list[0])), float(truncated(item(list, 1)))};
}

std::expected<OverlayLayout, std::string> read_legacy_layout(std::string_view text) {
    const LegacyValues values = legacy_values(text);
    if (values.empty()) {
        return std::unexpected(std::string("This isn't an input overlay layout"));
    }
    const int64_t key_count = std::max<int64_t>(legacy_int(values, "key_count"), 0);
    const int64_t type = legacy_int(values, "layout_type");
    switch (type) {
        case 1:
            return mouse(values, key_count);
        case 2:
            return keyboard(values, key_count);
        case 3:
            return controller(values);
        default:
            return std::unexpected("This input overlay layout's type (" + std::to_string(type) +
                                   ") isn't a keyboard, mouse or controller");
    }
}

}  // namespace tandra::input
