#pragma once
// The light markup viewers type in chat, read into message parts: web links ("http://",
// "https://") become link parts, "**bold**" and "*italic*" become styled parts. Other parts
// (emotes, mentions) pass through unchanged.

#include <string>
#include <string_view>
#include <vector>

#include "chat/records/chat_part.h"

namespace tandra::chat {

struct EmphasisSpan {
    std::string text;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const EmphasisSpan&, const EmphasisSpan&) = default;
};

// Every text part cut into links and emphasised spans, in order.
std::vector<ChatPart> rich_text_parts(const std::vector<ChatPart>& parts);
// Appends the text's spans: plain ones as text parts, the others as styled parts.
void emphasis_parts(std::string_view text, std::vector<ChatPart>& out);
std::vector<EmphasisSpan> parse_emphasis(std::string_view text);

}  // namespace tandra::chat
