#pragma once
// `RowSpan`: one styled run of a chat row, or an inline picture standing in the text flow like
// one character; and the list of them one chat event makes. Built afresh each time a row picture
// is made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat_images.h"
#include "chat/records/chat_event.h"
#include "render/generated/chat_overlay/settings/overlay_settings.h"
#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

struct SpanPicture {
    std::string address;
    std::vector<std::string> overlays;  // zero-width emotes drawn over it
    std::vector<std::string> cycle;     // pictures shown in turn here (rotating badges)
    float height_em = 1;
    float width_em = 1;
    float gap_em = 0;
    bool round = false;  // an avatar
    bool giant = false;
};

struct RowSpan {
    std::string text;  // "M" for a picture
    Rgba8 color{};
    uint16_t weight = 400;
    bool italic = false;
    std::optional<SpanPicture> picture;
};

// The colours and weights every part of a row uses.
struct RowInk {
    Rgba8 text;
    Rgba8 muted;   // the text colour at 62 % of its alpha
    Rgba8 accent;  // gold kept readable on the background
    Rgba8 background;
    uint16_t normal;
    uint16_t bold;  // at least 700
};

RowInk row_ink(const ChatOverlaySettings& settings, Rgba8 background);

// The author's display name, else the login; empty without an author.
std::string shown_name(const ChatEvent& event);

std::vector<RowSpan> build_row_spans(const ChatEvent& event, const ChatOverlaySettings& settings,
                                     Rgba8 background, chat::ChatImages& images);

// Nothing when the picture can never be shown.
std::optional<RowSpan> inline_picture_span(std::string_view address, float height_em, bool round,
                                           const ChatOverlaySettings& settings,
                                           chat::ChatImages& images);

RowSpan text_span(std::string text, Rgba8 color, uint16_t weight, bool italic = false);

}  // namespace tandra::chat_overlay
