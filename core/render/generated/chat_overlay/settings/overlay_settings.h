#pragma once
// `ChatOverlaySettings`: one chat overlay source's settings for one frame, every key read with
// its own default, kind check and clamp, relative sizes already in pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

enum class OverlayLook : uint8_t { bubbles, lines, panel };
enum class BadgeMode : uint8_t { compact, all, none };
enum class EntranceStyle : uint8_t { slide, fade, pop, none };

// Slot 0 serves every kind whose own slot is empty; slots 1 to 6 follow, sub, support,
// redemption, raid and card.
inline constexpr size_t alert_picture_slots = 7;
// Follow, sub, resub, gift_sub, support, redemption and raid.
inline constexpr size_t alert_text_slots = 7;

struct ChatOverlaySettings {
    uint32_t box_width = 0;
    uint32_t box_height = 0;
    OverlayLook look = OverlayLook::bubbles;
    std::string font_family;
    uint32_t text_size = 0;
    uint16_t weight = 500;
    Rgba8 color{255, 255, 255, 255};
    Rgba8 background{18, 18, 23, 184};
    uint32_t radius = 1;
    uint32_t gap = 1;
    bool newest_top = false;
    bool align_right = false;
    bool align_center = false;
    bool show_chat = true;
    bool show_events = true;
    bool show_platform = true;
    BadgeMode badges = BadgeMode::compact;
    bool show_pronouns = true;
    bool hide_commands = true;
    bool hide_bots = false;
    bool show_featured = true;
    std::optional<Rgba8> host_color;
    std::optional<Rgba8> mod_color;
    std::optional<Rgba8> vip_color;
    std::optional<Rgba8> sub_color;
    uint32_t min_support = 0;
    std::vector<std::string> hide_platforms;
    uint32_t fade_after = 0;  // seconds; 0 keeps rows
    EntranceStyle entrance = EntranceStyle::slide;
    uint32_t max_rows = 0;      // 0: as many as fit
    uint16_t emote_size = 130;  // percent of the text size
    std::array<std::optional<std::string>, alert_picture_slots> alert_pictures;
    std::array<std::optional<std::string>, alert_text_slots> alert_texts;
    uint32_t alert_picture_size = 16;

    friend bool operator==(const ChatOverlaySettings&, const ChatOverlaySettings&) = default;
};

}  // namespace tandra::chat_overlay
