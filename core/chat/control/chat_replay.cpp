#include "chat/control/chat_replay.h"

#include <iostream>
#include <utility>

#include "base/unicode.h"
#include "chat/chat_bus.h"
#include "chat/records/chat_bus_records.h"
#include "json/record_io.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

const std::string* string_member(const json::Value& line, std::string_view key) {
    const json::Value* member = line.find(key);
    return member != nullptr ? member->if_string() : nullptr;
}

bool has(const json::Value& line, std::string_view key) { return line.find(key) != nullptr; }

std::string text_or_empty(const json::Value* object, std::string_view key) {
    const std::string* text = object != nullptr ? string_member(*object, key) : nullptr;
    return text != nullptr ? *text : std::string();
}

std::optional<ChatPlatform> platform_in(const json::Value& member) {
    const json::Value* platform = member.is_object() ? member.find("platform") : nullptr;
    if (platform == nullptr) {
        return std::nullopt;
    }
    auto read = json::read_value<ChatPlatform>(*platform);
    return read ? std::optional<ChatPlatform>(*read) : std::nullopt;
}

// A service event read by one of the service readers; published as `publish` does.
template <typename Publish>
bool service_line(const json::Value& line, std::string_view key, const auto& reader,
                  Publish publish) {
    if (!reader) {
        return false;
    }
    std::optional<ChatEvent> event =
        reader(sample_channel_login, *string_member(line, key), *line.find("data"));
    if (!event) {
        return false;
    }
    publish(std::move(*event));
    return true;
}

bool apply_line(ChatBus& bus, const ReplayHooks& hooks, const json::Value& line) {
    if (string_member(line, "orbisk_live") != nullptr && has(line, "data")) {
        return service_line(line, "orbisk_live", hooks.live_event, [&](ChatEvent event) {
            bus.publish_or_replace_chat_event(std::move(event));
        });
    }
    if (string_member(line, "orbisk_event") != nullptr && has(line, "data")) {
        return service_line(line, "orbisk_event", hooks.chat_event,
                            [&](ChatEvent event) { bus.publish_chat_event(std::move(event)); });
    }
    if (const std::string* native = string_member(line, "feature_native")) {
        std::optional<ChatEvent> featured;
        for (ChatEvent& event : bus.history_snapshot().events) {
            if (event.native_id == *native) {
                featured = std::move(event);
                break;
            }
        }
        bus.set_featured_message(std::move(featured));
        return true;
    }
    if (const json::Value* member = line.find("connection")) {
        std::optional<ChatPlatform> platform = platform_in(*member);
        const json::Value* state = member->is_object() ? member->find("state") : nullptr;
        if (!platform || state == nullptr) {
            return false;
        }
        auto connection = json::read_value<Connection>(*state);
        if (!connection) {
            return false;
        }
        bus.set_connection_state(*platform, std::move(*connection));
        return true;
    }
    if (const json::Value* member = line.find("follow_emotes")) {
        std::optional<ChatPlatform> platform = platform_in(*member);
        if (!platform || !hooks.follow_emotes) {
            return false;
        }
        hooks.follow_emotes(*platform, text_or_empty(member, "channel"),
                            text_or_empty(member, "id"));
        return true;
    }
    if (const json::Value* member = line.find("emote_preview")) {
        std::optional<std::string> failure =
            hooks.emote_preview ? hooks.emote_preview(*member)
                                : std::optional<std::string>("emote previews aren't available");
        if (failure) {
            std::cout << "emote_preview: " << *failure << '\n' << std::flush;
            return false;
        }
        return true;
    }
    if (has(line, "orbisk_emotes")) {
        if (hooks.load_service_emotes) {
            hooks.load_service_emotes();
        }
        return true;
    }
    if (const json::Value* member = line.find("pin")) {
        auto pinned = json::read_value<Pinned>(*member);
        bus.set_pinned_message(ChatPlatform::orbisk,
                               pinned ? std::optional<Pinned>(std::move(*pinned)) : std::nullopt);
        return true;
    }
    if (const std::string* native = string_member(line, "delete_native")) {
        bus.mark_message_deleted(ChatPlatform::orbisk, *native, std::string("a moderator"));
        return true;
    }
    auto event = json::read_value<ChatEvent>(line);
    if (!event) {
        return false;
    }
    if (event->parts.empty() && !event->text.empty()) {
        if (event->platform == ChatPlatform::orbisk && hooks.prepare_service_emotes) {
            hooks.prepare_service_emotes(event->text);
        }
        if (hooks.parts_from_text) {
            event->parts = hooks.parts_from_text(event->platform, event->channel, event->text);
        } else {
            event->parts.emplace_back(chat_parts::Text{event->text});
        }
    }
    bus.publish_chat_event(std::move(*event));
    return true;
}

}  // namespace

uint64_t inject_chat_lines(ChatBus& bus, const ReplayHooks& hooks, std::string_view text) {
    uint64_t count = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        line = trim_white_space(line);
        if (line.empty()) {
            continue;
        }
        auto value = json::parse_json_value(line);
        if (value && apply_line(bus, hooks, *value)) {
            ++count;
        }
    }
    return count;
}

}  // namespace tandra::chat
