#include "input/json_layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "input/key_codes.h"
#include "json/text_reader.h"

namespace tandra::input {
namespace {

constexpr std::string_view white_space = " \t\n\r\f\v";

}  // namespace

std::optional<double> decimal_number(std::string_view text) {
    const size_t first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(white_space) - first + 1);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-') || text.starts_with('+')) {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

namespace {

std::optional<double> number_like(const json::Value& value) {
    if (const auto* u = std::get_if<uint64_t>(&value.data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value.data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value.data)) {
        return *d;
    }
    if (const bool* b = value.if_bool()) {
        return *b ? 1.0 : 0.0;
    }
    if (const std::string* text = value.if_string()) {
        return decimal_number(*text);
    }
    return std::nullopt;
}

std::optional<double> member(const json::Value& entry, std::string_view name) {
    auto [present, value] = json_number_member(entry, name);
    return present ? std::optional<double>(value) : std::nullopt;
}

// The first `count` items of an array member, each a number; none when any is missing.
std::optional<std::vector<float>> leading_numbers(const json::Value& entry, std::string_view name,
                                                  size_t count) {
    const json::Value* found = entry.find(name);
    const json::Array* items = found != nullptr ? found->if_array() : nullptr;
    if (items == nullptr || items->size() < count) {
        return std::nullopt;
    }
    std::vector<float> out;
    for (size_t i = 0; i < count; ++i) {
        const std::optional<double> n = number_like((*items)[i]);
        if (!n) {
            return std::nullopt;
        }
        out.push_back(static_cast<float>(*n));
    }
    return out;
}

// Game-pad codes of the second numbering (0xEC00 and on) to the pad's button bits.
constexpr std::array<uint8_t, 15> pad_code_buttons{0, 1, 2, 3,  9,  10, 4, 6,
                                                   5, 7, 8, 13, 14, 11, 12};

// The element an entry describes; none when the entry is left out.
std::optional<OverlayElement> read_element(const json::Value& entry, int64_t version) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const std::optional<double> type = member(entry, "type");
    const auto pos = leading_numbers(entry, "pos", 2);
    const auto mapping = leading_numbers(entry, "mapping", 4);
    if (!type || !pos || !mapping) {
        return std::nullopt;
    }
    OverlayElement e;
    e.x = (*pos)[0];
    e.y = (*pos)[1];
    e.u = (*mapping)[0];
    e.v = (*mapping)[1];
    e.w = (*mapping)[2];
    e.h = (*mapping)[3];
    const int64_t kind = truncated_integer(*type);
    std::optional<int64_t> code;
    if (kind >= 1 && kind <= 3) {
        const std::optional<double> read = member(entry, "code");
        if (!read) {
            return std::nullopt;
        }
        code = truncated_integer(*read);
    }
    const auto whole = [&](std::string_view name) {
        return truncated_integer(member(entry, name).value_or(0));
    };
    switch (kind) {
        case 0:
            e.kind = ElementKind::Picture;
            break;
        case 1:
            if (*code < 0 || *code > 65535) {
                return std::nullopt;
            }
            e.kind = ElementKind::Key;
            e.code = static_cast<uint16_t>(*code);
            if (version <= 507) {  // older layouts hold legacy codes
                e.code = key_from_legacy(e.code).value_or(e.code);
            }
            break;
        case 2:
            if (*code >= 0 && *code <= 14) {
                e.detail = static_cast<uint8_t>(*code);
            } else if (*code >= 0xEC00 && *code <= 0xEC0E) {
                e.detail = pad_code_buttons[static_cast<size_t>(*code - 0xEC00)];
            } else {
                return std::nullopt;
            }
            e.kind = ElementKind::PadButton;
            break;
        case 3:
            if (*code < 1 || *code > 5) {
                return std::nullopt;
            }
            e.kind = ElementKind::MouseButton;
            e.detail = static_cast<uint8_t>(*code);
            break;
        case 4:
            e.kind = ElementKind::MouseWheel;
            break;
        case 5:
            e.kind = ElementKind::PadStick;
            e.detail = whole("side") == 1 ? 1 : 0;
            e.radius = static_cast<float>(member(entry, "stick_radius").value_or(0));
            break;
        case 6: {
            e.kind = ElementKind::PadTrigger;
            const double mode = member(entry, "trigger_mode").value_or(0);
            const bool button = mode != 0 || std::isnan(mode);
            e.code = static_cast<uint16_t>((button ? 0x100 : 0) | (whole("side") == 1 ? 1 : 0));
            const int64_t direction = whole("direction");
            e.detail = direction >= 1 && direction <= 4 ? static_cast<uint8_t>(direction - 1) : 4;
            break;
        }
        case 7:
            e.kind = ElementKind::PadPlayer;
            break;
        case 8:
            e.kind = ElementKind::PadDirection;
            break;
        case 9:
            e.kind = ElementKind::MouseMove;
            e.detail = whole("mouse_type") == 1 ? 1 : 0;
            e.radius = static_cast<float>(member(entry, "mouse_radius").value_or(0));
            break;
        default:
            return std::nullopt;
    }
    const json::Value* id = entry.find("id");
    if (id != nullptr && id->is_string()) {
        e.id = *id->if_string();
    }
    e.z_level = whole("z_level");
    return e;
}

uint32_t saturated_side(double value) {
    if (!(value > 0)) {
        return 0;
    }
    return value >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(value);
}

// The size given, when at least 1; else the farthest edge of the elements, rounded up.
uint32_t overlay_side(const json::Value& root, std::string_view name,
                      const std::vector<OverlayElement>& elements, bool across) {
    if (const std::optional<double> given = member(root, name); given && *given >= 1) {
        return saturated_side(std::round(*given));
    }
    float far = 0;
    for (const OverlayElement& e : elements) {
        const float edge = across ? e.x + e.w : e.y + e.h;
        if (!std::isnan(edge)) {
            far = std::max(far, edge);
        }
    }
    return std::max(saturated_side(std::ceil(static_cast<double>(far))), 1u);
}

}  // namespace

int64_t truncated_integer(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9223372036854775807.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value <= -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

std::pair<bool, double> json_number_member(const json::Value& value, std::string_view name) {
    const json::Value* found = value.is_object() ? value.find(name) : nullptr;
    const std::optional<double> n = found != nullptr ? number_like(*found) : std::nullopt;
    return {n.has_value(), n.value_or(0)};
}

std::expected<OverlayLayout, std::string> read_json_layout(std::string_view text) {
    auto root = json::parse_json_value(text);
    if (!root) {
        return std::unexpected("This isn't an input overlay layout (" + root.error().text() + ")");
    }
    const json::Value* listed = root->is_object() ? root->find("elements") : nullptr;
    const json::Array* entries = listed != nullptr ? listed->if_array() : nullptr;
    if (entries == nullptr) {
        return std::unexpected(std::string("This layout has no elements"));
    }
    OverlayLayout layout;
    layout.version = truncated_integer(member(*root, "version").value_or(0));
    for (const json::Value& entry : *entries) {
        if (std::optional<OverlayElement> e = read_element(entry, layout.version)) {
            layout.elements.push_back(std::move(*e));
        } else {
            ++layout.skipped;
        }
    }
    std::ranges::stable_sort(layout.elements, {}, &OverlayElement::z_level);
    layout.width = std::max(overlay_side(*root, "overlay_width", layout.elements, true), 1u);
    layout.height = std::max(overlay_side(*root, "overlay_height", layout.elements, false), 1u);
    return layout;
}

}  // namespace tandra::input
