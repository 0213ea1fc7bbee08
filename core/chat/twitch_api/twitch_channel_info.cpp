#include "chat/twitch_api/twitch_channel_info.h"

#include "base/percent_encoding.h"
#include "chat/chat_bus.h"
#include "chat/readers/chat_readers.h"
#include "chat/workers/json_members.h"

namespace tandra::chat {

namespace {

// The first stream object when it is live.
const json::Value* live_stream(const json::Value& answer) {
    const json::Value* stream = at_json_pointer(answer, "/data/0");
    if (stream == nullptr || !stream->is_object()) {
        return nullptr;
    }
    const json::Value* type = stream->find("type");
    return type != nullptr && type->if_string() != nullptr && *type->if_string() == "live"
               ? stream
               : nullptr;
}

}  // namespace

std::expected<TwitchChannelInfo, std::string> fetch_twitch_channel_info(TwitchClient& client) {
    auto me = twitch_me(client);
    if (!me) {
        return std::unexpected(std::move(me.error().text));
    }
    const std::string id = percent_encoded(me->user_id);
    auto channels =
        twitch_get_json(client, "GET", "/helix/channels?broadcaster_id=" + id, std::nullopt);
    if (!channels) {
        return std::unexpected(std::move(channels.error().text));
    }
    const json::Value* channel = at_json_pointer(*channels, "/data/0");
    if (channel == nullptr) {
        return std::unexpected(std::string("Twitch didn't send the channel"));
    }
    auto streams = twitch_get_json(client, "GET", "/helix/streams?user_id=" + id, std::nullopt);
    if (!streams) {
        return std::unexpected(std::move(streams.error().text));
    }
    TwitchChannelInfo info;
    info.login = text_at_or_empty(*channel, "broadcaster_login");
    info.title = text_at_or_empty(*channel, "title");
    if (auto game = json_string_member(*channel, "game_id")) {
        info.category = TwitchChannelCategory{*game, text_at_or_empty(*channel, "game_name"), ""};
    }
    for (const json::Value& tag : array_at(*channel, "tags")) {
        if (const std::string* text = tag.if_string()) {
            info.tags.push_back(*text);
        }
    }
    if (const json::Value* stream = live_stream(*streams)) {
        info.live = true;
        info.viewers = unsigned_field(*stream, "viewer_count").value_or(0);
    }
    return info;
}

std::optional<uint64_t> refresh_twitch_viewer_count(TwitchClient& client, ChatBus& bus) {
    std::optional<uint64_t> count;
    if (auto me = twitch_me(client)) {
        if (auto streams = twitch_get_json(client, "GET",
                                           "/helix/streams?user_id=" + percent_encoded(me->user_id),
                                           std::nullopt)) {
            if (const json::Value* stream = live_stream(*streams)) {
                count = unsigned_field(*stream, "viewer_count");
            }
        }
    }
    bus.set_viewer_count(ChatPlatform::twitch, count);
    return count;
}

std::optional<TwitchChannelEntry> read_twitch_channel_entry(const json::Value& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto first = [&](const char* a, const char* b) {
        auto found = json_string_member(value, a);
        return found ? found : json_string_member(value, b);
    };
    auto id = first("user_id", "id");
    auto login = first("user_login", "broadcaster_login");
    if (!id || !login) {
        return std::nullopt;
    }
    TwitchChannelEntry entry;
    entry.id = std::move(*id);
    entry.login = std::move(*login);
    entry.display_name = first("user_name", "display_name").value_or(entry.login);
    if (value.find("broadcaster_login") != nullptr) {
        entry.thumbnail_url = json_string_member(value, "thumbnail_url").value_or("");
    }
    entry.game_name = text_at_or_empty(value, "game_name");
    entry.title = text_at_or_empty(value, "title");
    entry.viewer_count = unsigned_field(value, "viewer_count").value_or(0);
    return entry;
}

}  // namespace tandra::chat
