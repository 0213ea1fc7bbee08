#include "render/generated/chat_overlay/settings/row_filter.h"

#include <algorithm>
#include <variant>

#include "base/unicode.h"
#include "chat/platform_keys.h"

namespace tandra::chat_overlay {

std::string_view platform_key(ChatPlatform platform) {
    return chat::chat_platform_key(platform);
}

bool chat_row_visible(const ChatOverlaySettings& s, const ChatEvent& event) {
    if (!std::holds_alternative<chat_states::Live>(event.state)) {
        return false;
    }
    if (!s.hide_platforms.empty()) {
        std::string_view key = platform_key(event.platform);
        if (std::find(s.hide_platforms.begin(), s.hide_platforms.end(), key) !=
            s.hide_platforms.end()) {
            return false;
        }
    }
    switch (event.kind) {
        case ChatEventKind::follow:
        case ChatEventKind::sub:
        case ChatEventKind::resub:
        case ChatEventKind::gift_sub:
        case ChatEventKind::redemption:
        case ChatEventKind::raid:
        case ChatEventKind::card:
            return s.show_events;
        case ChatEventKind::support:
            if (s.min_support != 0 && event.amount &&
                static_cast<double>(s.min_support) > event.amount->value) {
                return false;
            }
            return s.show_events;
        case ChatEventKind::system:
            return false;
        default:
            break;
    }
    if (!s.show_chat) {
        return false;
    }
    if (s.hide_bots &&
        (event.kind == ChatEventKind::bot || (event.author && event.author->roles.bot))) {
        return false;
    }
    if (s.hide_commands) {
        size_t pos = 0;
        size_t start = 0;
        while (std::optional<char32_t> c = decode_utf8_at(event.text, pos)) {
            if (!is_white_space(*c)) {
                break;
            }
            start = pos;
        }
        if (start < event.text.size() && event.text[start] == '!') {
            return false;
        }
    }
    return true;
}

void allow_local_alert_pictures(const ChatOverlaySettings& settings, chat::ChatImages& images) {
    for (const std::optional<std::string>& address : settings.alert_pictures) {
        if (address && address->starts_with("file://")) {
            images.allow_local(*address);
        }
    }
}

}  // namespace tandra::chat_overlay
