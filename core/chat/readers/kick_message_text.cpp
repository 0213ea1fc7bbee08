#include "chat/readers/kick_message_text.h"

namespace tandra::chat {

namespace {

constexpr std::string_view token_start = "[emote:";

bool all_digits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return !text.empty();
}

}  // namespace

chat_parts::Emote kick_emote_part(std::string name, std::string_view id) {
    chat_parts::Emote emote;
    emote.code = std::move(name);
    emote.url = std::string(kick_emote_host) + "/emotes/" + std::string(id) + "/fullsize";
    emote.source = "Kick";
    return emote;
}

KickMessageText read_kick_message_text(std::string_view text) {
    KickMessageText out;
    std::string pending;
    const auto flush = [&] {
        if (!pending.empty()) {
            out.parts.push_back(chat_parts::Text{std::move(pending)});
            pending.clear();
        }
    };
    while (true) {
        const size_t start = text.find(token_start);
        if (start == std::string_view::npos) {
            pending += text;
            out.plain += text;
            flush();
            return out;
        }
        const size_t inside = start + token_start.size();
        const size_t close = text.find(']', inside);
        const std::string_view body = close == std::string_view::npos
                                          ? std::string_view()
                                          : text.substr(inside, close - inside);
        const size_t colon = body.find(':');
        if (close != std::string_view::npos && colon != std::string_view::npos &&
            all_digits(body.substr(0, colon)) && colon + 1 < body.size()) {
            const std::string_view before = text.substr(0, start);
            pending += before;
            out.plain += before;
            flush();
            const std::string name(body.substr(colon + 1));
            out.parts.push_back(kick_emote_part(name, body.substr(0, colon)));
            out.plain += name;
            text = text.substr(close + 1);
        } else {
            const std::string_view kept = text.substr(0, start + 1);
            pending += kept;
            out.plain += kept;
            text = text.substr(start + 1);
        }
    }
}

}  // namespace tandra::chat
