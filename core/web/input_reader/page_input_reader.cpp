#include "web/input_reader/page_input_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "base/unicode.h"
#include "json/text_reader.h"
#include "json/value.h"

namespace tandra {
namespace {

using web::PageInputKind;

// An integer member clamped to lo..hi; `absent` when it is missing or not an integer (a number
// with a fraction or an exponent, or one too large for 64 bits, is no integer).
int64_t integer_member(const json::Object& event, std::string_view key, int64_t lo, int64_t hi,
                       int64_t absent) {
    auto found = event.find(key);
    if (found == event.end()) {
        return absent;
    }
    if (const auto* positive = std::get_if<uint64_t>(&found->second.data)) {
        return *positive > static_cast<uint64_t>(hi)
                   ? hi
                   : std::max(static_cast<int64_t>(*positive), lo);
    }
    if (const auto* negative = std::get_if<int64_t>(&found->second.data)) {
        return std::clamp(*negative, lo, hi);
    }
    return absent;
}

const json::Value* member(const json::Object& event, std::string_view key) {
    auto found = event.find(key);
    return found != event.end() ? &found->second : nullptr;
}

std::optional<PageInputKind> kind_named(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, PageInputKind>, 10> kinds = {{
        {"move", PageInputKind::move},
        {"leave", PageInputKind::leave},
        {"down", PageInputKind::down},
        {"up", PageInputKind::up},
        {"wheel", PageInputKind::wheel},
        {"keydown", PageInputKind::key_down},
        {"keyup", PageInputKind::key_up},
        {"char", PageInputKind::character},
        {"text", PageInputKind::text},
        {"focus", PageInputKind::focus},
    }};
    for (const auto& [word, kind] : kinds) {
        if (word == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<web::PointerButton> button_named(const json::Value* value) {
    const std::string* name = value != nullptr ? value->if_string() : nullptr;
    if (name == nullptr) {
        return std::nullopt;
    }
    if (*name == "left")
        return web::PointerButton::left;
    if (*name == "middle")
        return web::PointerButton::middle;
    if (*name == "right")
        return web::PointerButton::right;
    return std::nullopt;
}

// 1 to 3: more than 3 is 3; 0, a negative number or no integer is 1.
uint8_t clicks_member(const json::Object& event) {
    const int64_t clicks =
        integer_member(event, "clicks", 0, std::numeric_limits<int64_t>::max(), 1);
    return clicks < 1 ? 1 : static_cast<uint8_t>(std::min<int64_t>(clicks, 3));
}

}  // namespace

std::optional<web::PageInput> read_page_input(std::string_view event_text) {
    if (!is_valid_utf8(event_text)) {
        return std::nullopt;
    }
    std::expected<json::Value, json::ReadError> parsed = json::parse_json_value(event_text);
    const json::Object* event = parsed ? parsed->if_object() : nullptr;
    if (event == nullptr) {
        return std::nullopt;
    }
    constexpr int64_t i32_min = std::numeric_limits<int32_t>::min();
    constexpr int64_t i32_max = std::numeric_limits<int32_t>::max();
    constexpr int64_t u32_max = std::numeric_limits<uint32_t>::max();
    constexpr int64_t u16_max = std::numeric_limits<uint16_t>::max();
    web::PageInput input;
    input.x = static_cast<int32_t>(integer_member(*event, "x", i32_min, i32_max, 0));
    input.y = static_cast<int32_t>(integer_member(*event, "y", i32_min, i32_max, 0));
    input.mods = static_cast<uint32_t>(integer_member(*event, "mods", 0, u32_max, 0));
    const json::Value* t = member(*event, "t");
    const std::string* word = t != nullptr ? t->if_string() : nullptr;
    const std::optional<PageInputKind> kind = word != nullptr ? kind_named(*word) : std::nullopt;
    if (!kind) {
        return std::nullopt;
    }
    input.kind = *kind;
    switch (*kind) {
        case PageInputKind::move:
        case PageInputKind::leave:
            break;
        case PageInputKind::down:
        case PageInputKind::up: {
            const std::optional<web::PointerButton> button = button_named(member(*event, "button"));
            if (!button) {
                return std::nullopt;
            }
            input.button = *button;
            input.clicks = clicks_member(*event);
            break;
        }
        case PageInputKind::wheel:
            input.dx = static_cast<int32_t>(integer_member(*event, "dx", -1000000, 1000000, 0));
            input.dy = static_cast<int32_t>(integer_member(*event, "dy", -1000000, 1000000, 0));
            break;
        case PageInputKind::key_down:
        case PageInputKind::key_up:
        case PageInputKind::character:
            input.code = static_cast<uint16_t>(integer_member(*event, "code", 0, u16_max, 0));
            input.native = static_cast<uint32_t>(integer_member(*event, "native", 0, u32_max, 0));
            input.ch = static_cast<uint16_t>(integer_member(*event, "ch", 0, u16_max, 0));
            input.unmodified =
                static_cast<uint16_t>(integer_member(*event, "unmodified", 0, u16_max, 0));
            break;
        case PageInputKind::text: {
            const json::Value* text = member(*event, "text");
            const std::string* given = text != nullptr ? text->if_string() : nullptr;
            if (given == nullptr) {
                return std::nullopt;
            }
            input.text = *given;
            break;
        }
        case PageInputKind::focus: {
            const json::Value* on = member(*event, "on");
            const bool* flag = on != nullptr ? on->if_bool() : nullptr;
            input.on = flag != nullptr && *flag;
            break;
        }
    }
    return input;
}

}  // namespace tandra
