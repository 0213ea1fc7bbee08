#include "chat/text/message_bound.h"

#include <algorithm>
#include <type_traits>
#include <variant>
#include <vector>

namespace tandra::chat {

namespace {

bool continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of the first `limit` characters; npos when the text has no more than that.
size_t cut_point(std::string_view text, size_t limit) {
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (!continuation(text[at]) || at == 0) {
            if (characters == limit) {
                return at;
            }
            ++characters;
        }
    }
    return std::string_view::npos;
}

size_t characters_in(std::string_view text) {
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        characters += !continuation(text[at]) || at == 0 ? 1 : 0;
    }
    return characters;
}

// The text a part shows, which the bound counts and may cut; null for parts that are whole or
// nothing (an emote, a mention).
std::string* cuttable_text(ChatPart& part) {
    if (auto* text = std::get_if<chat_parts::Text>(&part)) {
        return &text->text;
    }
    if (auto* styled = std::get_if<chat_parts::Styled>(&part)) {
        return &styled->text;
    }
    return nullptr;
}

size_t part_characters(const ChatPart& part) {
    const size_t n = std::visit(
        [](const auto& p) -> size_t {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, chat_parts::Emote>) {
                return characters_in(p.code);
            } else if constexpr (std::is_same_v<P, chat_parts::Mention>) {
                return characters_in(p.login);
            } else if constexpr (std::is_same_v<P, chat_parts::Link>) {
                return characters_in(p.url);
            } else {
                return characters_in(p.text);
            }
        },
        part);
    return std::max<size_t>(n, 1);
}

bool cut_parts(std::vector<ChatPart>& parts, size_t limit) {
    size_t left = limit;
    for (size_t i = 0; i < parts.size(); ++i) {
        const size_t n = part_characters(parts[i]);
        if (n <= left) {
            left -= n;
            continue;
        }
        std::string* text = cuttable_text(parts[i]);
        size_t keep = i;
        if (text != nullptr && left > 0) {
            cut_text(*text, left);
            keep = i + 1;
        }
        parts.resize(keep);
        if (!parts.empty() && cuttable_text(parts.back()) != nullptr) {
            *cuttable_text(parts.back()) += chat_cut_mark;
        } else {
            parts.emplace_back(chat_parts::Text{std::string(chat_cut_mark)});
        }
        return true;
    }
    return false;
}

}  // namespace

bool cut_text(std::string& text, size_t limit) {
    const size_t at = cut_point(text, limit);
    if (at == std::string_view::npos) {
        return false;
    }
    text.resize(at);
    return true;
}

bool bound_chat_event(ChatEvent& event, size_t limit) {
    bool cut = false;
    if (cut_text(event.text, limit)) {
        event.text += chat_cut_mark;
        cut = true;
    }
    if (cut_parts(event.parts, limit)) {
        cut = true;
    }
    if (cut) {
        mark_cut(event, true);
    }
    return cut;
}

void mark_cut(ChatEvent& event, bool cut) {
    if (event.meta.is_null() && cut) {
        event.meta = json::Value(json::Object{});
    }
    if (json::Object* meta = event.meta.if_object()) {
        if (cut) {
            (*meta)["cut"] = true;
        } else {
            meta->erase("cut");
        }
    }
}

bool is_cut(const ChatEvent& event) {
    const json::Value* mark = event.meta.find("cut");
    return mark != nullptr && mark->if_bool() != nullptr && *mark->if_bool();
}

}  // namespace tandra::chat
