#pragma once
// The chat overlay layer's frame: bring the state up to date with the chat bus, pick the visible
// rows with their entrance and fade, draw every missing row picture once, and compose a new box
// picture only when the frame key says something visible changed.

#include <cstdint>
#include <optional>
#include <vector>

#include "chat/chat_bus_reader.h"
#include "chat/chat_images.h"
#include "render/generated/chat_overlay/layer/overlay_state.h"
#include "render/generated/chat_overlay/layer/row_painter.h"
#include "render/generated/chat_overlay/settings/overlay_settings.h"

namespace tandra::chat_overlay {

struct OverlaySources {
    const chat::ChatBusReader& bus;
    chat::ChatImages& images;
    const chat::ChatEmotes& emotes;
    RowPainter& painter;
};

struct OverlayPicture {
    std::vector<uint8_t> pixels;  // straight RGBA8
    uint32_t width = 0;
    uint32_t height = 0;
};

// Nothing when the picture would equal the last one handed out.
std::optional<OverlayPicture> update_chat_overlay(ChatOverlayState& state,
                                                  const ChatOverlaySettings& settings,
                                                  OverlaySources& sources, int64_t now);

// The kind of the row whose alert sounds in this frame; at most one per frame.
std::optional<ChatEventKind> pending_alert_kind(ChatOverlayState& state,
                                                const ChatOverlaySettings& settings, int64_t now);

// Any 64-bit hash over every field: equal settings give equal values within one run.
uint64_t settings_fingerprint(const ChatOverlaySettings& settings);

// The event as it may be shown: names, pronouns, title, message text and parts, badge labels
// and card texts without control or bidirectional formatting characters and cut to their
// lengths.
ChatEvent shown_event(const ChatEvent& event);

// A row picture is never taller than the tallest box: the rest is cut away.
RowPicture bounded_row_picture(RowPicture picture);

}  // namespace tandra::chat_overlay
