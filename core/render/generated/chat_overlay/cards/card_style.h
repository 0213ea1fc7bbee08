#pragma once
// The look a redemption's card design keeps when the built-in row draws it: background colours
// and angle, border, the colour of its first text line and its icon. A design of version 2 is
// drawn whole by the card design renderer and never comes here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/chat_event.h"
#include "json/value.h"
#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

struct CardStyle {
    std::vector<Rgba8> stops;  // at least one; one is a solid colour
    std::optional<std::string> icon_url;
    std::optional<std::string> emoji;
    bool has_border = false;
    Rgba8 border_color{};
    uint32_t border_width = 0;  // pixels at scale 1
    float angle = 135;
    Rgba8 text_color{255, 255, 255, 255};
    friend bool operator==(const CardStyle&, const CardStyle&) = default;
};

struct CardBorder {
    bool usable = false;
    Rgba8 color{};
    uint32_t width = 0;
};

std::optional<CardStyle> read_card_style(const ChatEvent& event);

// An object with a colour text under "color" and an unsigned integer under "width" (its low 32
// bits); anything else is unusable.
CardBorder read_card_border(const json::Value& border);

// The member's text when `value` is an object whose member is a non-empty string.
std::optional<std::string> json_text_field(const json::Value& value, std::string_view key);

}  // namespace tandra::chat_overlay
