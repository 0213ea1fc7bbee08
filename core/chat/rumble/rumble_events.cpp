#include "base/ascii.h"
#include "chat/rumble/rumble_events.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <memory>

#include "base/unicode.h"
#include "chat/lists/stream_choice.h"
#include "chat/text/chat_time.h"
#include "chat/workers/json_members.h"

namespace tandra::chat {

namespace {

struct Found {
    ChatEvent event;
    std::string key;
};

std::string kind_word(ChatEventKind kind) {
    switch (kind) {
        case ChatEventKind::support:
            return "Support";
        case ChatEventKind::follow:
            return "Follow";
        case ChatEventKind::sub:
            return "Sub";
        default:
            return "Message";
    }
}

uint64_t fnv1a64(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A fresh event of the item, its time read from `time_member`, with its key.
Found rumble_item(const json::Value& item, ChatEventKind kind, const std::string& channel,
                  std::string_view owner, std::string_view time_member, std::string name,
                  std::vector<std::string> badges, std::string text) {
    ChatEvent event = new_chat_event(ChatPlatform::rumble, channel, kind);
    const std::string when = text_at_or_empty(item, time_member);
    if (auto ts = rumble_time(trim_white_space(when))) {
        event.ts = *ts;
    }
    event.author = rumble_author(name, badges, owner);
    event.text = text;
    if (kind == ChatEventKind::message || kind == ChatEventKind::support) {
        event.parts.push_back(chat_parts::Text{text});
    }
    std::string key = kind_word(kind) + "|" + name + "|" + when + "|" + text;
    return {std::move(event), std::move(key)};
}

Found chat_item(const json::Value& item, ChatEventKind kind, const std::string& channel,
                std::string_view owner) {
    std::vector<std::string> badges;
    for (const json::Value& badge : array_at(item, "badges")) {
        if (const std::string* text = badge.if_string()) {
            badges.push_back(*text);
        }
    }
    return rumble_item(item, kind, channel, owner, "created_on", text_at_or_empty(item, "username"),
                       std::move(badges), text_at_or_empty(item, "text"));
}

void complete_rant(ChatEvent& event, const json::Value& item) {
    int64_t cents = 0;
    if (const json::Value* amount = item.find("amount_cents")) {
        if (const auto* negative = std::get_if<int64_t>(&amount->data)) {
            cents = *negative;
        } else if (const auto* whole = std::get_if<uint64_t>(&amount->data);
                   whole != nullptr &&
                   *whole <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            cents = static_cast<int64_t>(*whole);
        }
    }
    ChatAmount amount;
    amount.value = static_cast<double>(cents) / 100.0;
    amount.unit = "USD";
    amount.display = rumble_dollars(cents);
    event.amount = std::move(amount);
    event.title = "Rant";
}

}  // namespace

bool is_rumble_api_address(std::string_view text) {
    text = trim_white_space(text);
    return text.starts_with(rumble_api_prefix) && text.find("key=") != std::string_view::npos;
}

std::string rumble_dollars(int64_t cents) {
    const bool negative = cents < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    char text[40];
    std::snprintf(text, sizeof text, "%s$%" PRIu64 ".%02" PRIu64, negative ? "-" : "",
                  magnitude / 100, magnitude % 100);
    return text;
}

ChatAuthor rumble_author(const std::string& name, const std::vector<std::string>& badges,
                         std::string_view owner) {
    ChatAuthor author;
    author.id = author.login = author.display = name;
    for (const std::string& badge : badges) {
        std::string label = badge;
        std::ranges::replace(label, '_', ' ');
        author.badges.push_back(ChatBadge{badge, std::move(label), std::nullopt, false});
        author.roles.moderator = author.roles.moderator || badge == "admin" || badge == "moderator";
        author.roles.subscriber =
            author.roles.subscriber || badge == "premium" || badge.starts_with("locals");
    }
    author.roles.broadcaster = !owner.empty() && equal_ignoring_ascii_case(owner, name);
    return author;
}

std::vector<ChatEvent> rumble_events_from_answer(RumbleSeen& seen, const json::Value& answer,
                                                 const std::string& channel) {
    const std::string owner = text_at_or_empty(answer, "username");
    std::vector<Found> found;
    if (const json::Value* stream = current_rumble_stream(array_at(answer, "livestreams"))) {
        const json::Value* chat = stream->find("chat");
        static const json::Value nothing;
        const json::Value& room = chat != nullptr ? *chat : nothing;
        for (const json::Value& item : array_at(room, "recent_messages")) {
            found.push_back(chat_item(item, ChatEventKind::message, channel, owner));
        }
        for (const json::Value& item : array_at(room, "recent_rants")) {
            Found rant = chat_item(item, ChatEventKind::support, channel, owner);
            complete_rant(rant.event, item);
            found.push_back(std::move(rant));
        }
    }
    static const json::Value nothing;
    const json::Value* followers = answer.find("followers");
    for (const json::Value& item : array_at(followers != nullptr ? *followers : nothing, "recent_followers")) {
        found.push_back(rumble_item(item, ChatEventKind::follow, channel, owner, "followed_on",
                                    text_at_or_empty(item, "username"), {}, ""));
    }
    const json::Value* subscribers = answer.find("subscribers");
    for (const json::Value& item :
         array_at(subscribers != nullptr ? *subscribers : nothing, "recent_subscribers")) {
        std::string name = text_at_or_empty(item, "username");
        if (name.empty()) {
            name = text_at_or_empty(item, "user");
        }
        found.push_back(rumble_item(item, ChatEventKind::sub, channel, owner, "subscribed_on",
                                    std::move(name), {}, ""));
    }
    std::vector<ChatEvent> kept;
    for (Found& item : found) {
        if (!seen.key_set.insert(item.key).second) {
            continue;
        }
        seen.keys.push_back(item.key);
        while (seen.keys.size() > rumble_seen_limit) {
            seen.key_set.erase(seen.keys.front());
            seen.keys.pop_front();
        }
        char id[17];
        std::snprintf(id, sizeof id, "%016" PRIx64, fnv1a64(item.key));
        item.event.native_id = std::string("rumble:") + id;
        kept.push_back(std::move(item.event));
    }
    if (!seen.primed) {
        seen.primed = true;
        return {};  // the backlog of the first answer is only remembered
    }
    std::ranges::stable_sort(kept, {}, &ChatEvent::ts);
    return kept;
}

RumbleEventReader rumble_event_reader() {
    auto seen = std::make_shared<RumbleSeen>();
    return [seen](const json::Value& answer, const std::string& channel) {
        return rumble_events_from_answer(*seen, answer, channel);
    };
}

}  // namespace tandra::chat
