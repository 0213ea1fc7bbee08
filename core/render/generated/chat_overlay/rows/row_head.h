#pragma once
// The head of a chat row: the shared-chat line, the platform mark, badges or role tags, the
// coloured name, pronouns and the separator; and the announcement head.

#include <optional>
#include <vector>

#include "render/generated/chat_overlay/rows/row_spans.h"

namespace tandra::chat_overlay {

void append_shared_chat_line(std::vector<RowSpan>& spans, const ChatEvent& event,
                             const RowInk& ink);

std::optional<RowSpan> platform_mark(const ChatEvent& event, const ChatOverlaySettings& settings,
                                     chat::ChatImages& images);

void append_author_head(std::vector<RowSpan>& spans, const ChatEvent& event,
                        const ChatOverlaySettings& settings, const RowInk& ink,
                        std::optional<RowSpan> mark, chat::ChatImages& images);

void append_announcement_head(std::vector<RowSpan>& spans, const ChatEvent& event,
                              const RowInk& ink, std::optional<RowSpan> mark);

// The icon and the templated bold line of an event card.
void append_event_card_text(std::vector<RowSpan>& spans, const ChatEvent& event,
                            const ChatOverlaySettings& settings, const RowInk& ink,
                            chat::ChatImages& images);

// The template filled left to right; unknown placeholders and an unclosed "{" stay as written.
struct CardPlaceholders {
    std::string_view name, amount, months, reward;
};
std::string expand_card_template(std::string_view text, const CardPlaceholders& values);

// Each platform's own colour: the platform mark of a row's head, and a row's accent when its
// event names none.
Rgba8 platform_colour(ChatPlatform platform);

}  // namespace tandra::chat_overlay
