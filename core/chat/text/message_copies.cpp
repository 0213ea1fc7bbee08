#include "chat/text/message_copies.h"

#include <algorithm>
#include <map>

#include "base/unicode.h"
#include "chat/emote_store.h"
#include "chat/lists/chat_orderings.h"
#include "chat/platform_keys.h"

namespace tandra::chat {

namespace {

std::string kick_code(std::string_view id, std::string_view name) {
    return "[emote:" + std::string(id) + ":" + std::string(name) + "]";
}

std::optional<copy_tokens::KickCode> read_kick_code(std::string_view word) {
    if (word.size() <= 7 || !word.starts_with("[emote:") || !word.ends_with(']')) {
        return std::nullopt;
    }
    const std::string_view inner = word.substr(7, word.size() - 8);
    const size_t colon = inner.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    const std::string_view id = inner.substr(0, colon);
    const std::string_view name = inner.substr(colon + 1);
    if (!std::ranges::all_of(id, [](char c) { return c >= '0' && c <= '9'; }) || name.empty() ||
        name.find(']') != std::string_view::npos) {
        return std::nullopt;
    }
    return copy_tokens::KickCode{std::string(id), std::string(name)};
}

std::optional<copy_tokens::Shortcode> read_shortcode(std::string_view word,
                                                     const CopyEmoteNames& names) {
    const std::string_view bare = punctuation_trim(word);
    if (bare.size() < 3 || !bare.starts_with(':') || !bare.ends_with(':')) {
        return std::nullopt;
    }
    const std::string_view name = emote_code_trim(word);
    const bool known = (names.service_text && names.service_text(name)) ||
                       (names.service_emote && names.service_emote(name).has_value());
    if (!known) {
        return std::nullopt;
    }
    return copy_tokens::Shortcode{std::string(name)};
}

}  // namespace

CopyEmoteNames copy_emote_names(const ServiceEmoteStore& store) {
    CopyEmoteNames names;
    names.platform_emote = [&store](ChatPlatform platform, std::string_view name) {
        return store.find_emote_in_platform(platform, name).has_value();
    };
    names.service_text = [](std::string_view) { return false; };
    names.service_emote = [](std::string_view) { return std::optional<std::string>(); };
    return names;
}

std::vector<CopyToken> tokenize_for_copies(std::string_view text,
                                           const std::vector<Inserted>& picked,
                                           const CopyEmoteNames& names) {
    std::vector<CopyToken> tokens;
    size_t pos = 0;
    size_t units = 0;
    std::optional<CopyToken> word;
    const auto finish = [&](size_t byte_end, size_t utf16_end) {
        if (!word) {
            return;
        }
        word->byte_end = byte_end;
        word->utf16_end = utf16_end;
        const std::string_view piece = text.substr(word->byte_start, byte_end - word->byte_start);
        const auto match = std::ranges::find_if(picked, [&](const Inserted& emote) {
            return emote.start == word->utf16_start && emote.end == word->utf16_end;
        });
        if (match != picked.end()) {
            word->kind = *match;
        } else if (auto code = read_kick_code(piece)) {
            word->kind = std::move(*code);
        } else if (auto shortcode = read_shortcode(piece, names)) {
            word->kind = std::move(*shortcode);
        }
        tokens.push_back(std::move(*word));
        word.reset();
    };
    while (true) {
        const size_t at = pos;
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (!c) {
            finish(at, units);
            return tokens;
        }
        if (is_white_space(*c)) {
            finish(at, units);
        } else if (!word) {
            word = CopyToken{at, at, units, units, copy_tokens::Plain{}};
        }
        units += *c > 0xFFFF ? 2 : 1;
    }
}

std::optional<std::string> emote_text_for(ChatPlatform target, std::string_view name,
                                          const CopyEmoteNames& names) {
    switch (target) {
        case ChatPlatform::twitch:
        case ChatPlatform::kick:
        case ChatPlatform::youtube:
            if (names.platform_emote && names.platform_emote(target, name)) {
                return std::string(name);
            }
            return std::nullopt;
        case ChatPlatform::owncast:
        case ChatPlatform::rumble:
            return std::nullopt;
        case ChatPlatform::orbisk:
            if (names.service_text && names.service_text(name)) {
                return std::string(name);
            }
            return names.service_emote ? names.service_emote(name) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> render_token_for(ChatPlatform target, const CopyTokenKind& kind,
                                            std::string_view word, const CopyEmoteNames& names) {
    if (std::holds_alternative<copy_tokens::Plain>(kind)) {
        return std::string(word);
    }
    if (const auto* code = std::get_if<copy_tokens::KickCode>(&kind)) {
        return target == ChatPlatform::kick ? std::optional(kick_code(code->emote_id, code->name))
                                            : emote_text_for(target, code->name, names);
    }
    if (const auto* shortcode = std::get_if<copy_tokens::Shortcode>(&kind)) {
        return target == ChatPlatform::orbisk ? std::optional(std::string(word))
                                              : emote_text_for(target, shortcode->name, names);
    }
    const Inserted& emote = std::get<Inserted>(kind);
    const bool kick_emote = emote.source == "kick" && emote.id.has_value();
    if (emote.platform == target) {
        if (target == ChatPlatform::kick && kick_emote) {
            return kick_code(*emote.id, emote.code);
        }
        return std::string(word);
    }
    if (kick_emote && target == ChatPlatform::kick) {
        return kick_code(*emote.id, emote.code);
    }
    return emote_text_for(target, emote.code, names);
}

std::string_view emote_source_name(const CopyTokenKind& kind) {
    if (std::holds_alternative<copy_tokens::KickCode>(kind)) {
        return "Kick";
    }
    if (std::holds_alternative<copy_tokens::Shortcode>(kind)) {
        return "Orbisk";
    }
    const auto* emote = std::get_if<Inserted>(&kind);
    if (!emote) {
        return "";
    }
    static const std::map<std::string, std::string_view, std::less<>> labels = {
        {"7tv", "7TV"},   {"bttv", "BTTV"},     {"ffz", "FFZ"},         {"twitch", "Twitch"},
        {"kick", "Kick"}, {"orbisk", "Orbisk"}, {"youtube", "YouTube"}, {"owncast", "Owncast"}};
    const auto label = labels.find(emote->source);
    return label == labels.end() ? "other" : label->second;
}

std::vector<MessageCopy> render_copies(std::string_view text, const std::vector<CopyToken>& tokens,
                                       const std::vector<ChatPlatform>& targets,
                                       const CopyEmoteNames& names) {
    std::vector<MessageCopy> copies;
    for (const ChatPlatform target : targets) {
        std::string out;
        std::vector<std::string_view> left_out;
        size_t previous_end = 0;
        for (const CopyToken& token : tokens) {
            const std::string_view gap = text.substr(previous_end, token.byte_start - previous_end);
            const std::string_view word =
                text.substr(token.byte_start, token.byte_end - token.byte_start);
            previous_end = token.byte_end;
            const std::optional<std::string> rendered =
                render_token_for(target, token.kind, word, names);
            if (!rendered) {
                const std::string_view label = emote_source_name(token.kind);
                if (std::ranges::find(left_out, label) == left_out.end()) {
                    left_out.push_back(label);
                }
                continue;
            }
            if (out.empty()) {
                // A first word takes no white space before it.
                const std::string_view trimmed = trim_white_space(gap);
                if (!trimmed.empty()) {
                    out += gap.substr(static_cast<size_t>(trimmed.data() - gap.data()));
                }
            } else {
                out += gap;
            }
            out += *rendered;
        }
        if (!trim_white_space(out).empty()) {
            copies.push_back({target, std::move(out), std::nullopt});
            continue;
        }
        const std::string reason = left_out.size() == 1
                                       ? "only " + std::string(left_out.front()) + " emotes"
                                       : std::string("only emotes it can't show");
        copies.push_back(
            {target, std::nullopt,
             "Not sent to " + std::string(chat_platform_display_name(target)) + ": " + reason});
    }
    return copies;
}

std::vector<MessageCopy> message_copies(std::string_view text, const std::vector<Inserted>& picked,
                                        const std::vector<ChatPlatform>& targets,
                                        const CopyEmoteNames& names) {
    return render_copies(text, tokenize_for_copies(text, picked, names), targets, names);
}

std::pair<std::vector<ChatPlatform>, std::vector<ChatPlatform>> split_targets_for_emote(
    const CopyTokenKind& kind, std::string_view word, const std::vector<ChatPlatform>& targets,
    const CopyEmoteNames& names) {
    std::pair<std::vector<ChatPlatform>, std::vector<ChatPlatform>> split;
    for (const ChatPlatform target : targets) {
        (render_token_for(target, kind, word, names) ? split.first : split.second)
            .push_back(target);
    }
    return split;
}

std::optional<std::string> left_out_notice(const std::vector<ChatPlatform>& platforms) {
    if (platforms.empty()) {
        return std::nullopt;
    }
    std::string notice = "Left out on ";
    for (size_t i = 0; i < platforms.size(); ++i) {
        if (i > 0) {
            notice += i + 1 == platforms.size() ? " and " : ", ";
        }
        notice += chat_platform_display_name(platforms[i]);
    }
    return notice;
}

}  // namespace tandra::chat
