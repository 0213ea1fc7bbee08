#include "chat/youtube/youtube_actions.h"

#include "base/percent_encoding.h"
#include "chat/chat_bus.h"
#include "chat/workers/chat_notice.h"

namespace tandra::chat {

namespace {

using namespace youtube_actions;

std::string_view youtube_phrase(const YouTubeAction& action) {
    struct Phrases {
        std::string_view operator()(const Send&) const { return "send that"; }
        std::string_view operator()(const Delete&) const { return "delete that message"; }
        std::string_view operator()(const Ban& ban) const {
            return ban.timeout ? "time them out" : "ban them";
        }
        std::string_view operator()(const Unban&) const { return "unban them"; }
    };
    return std::visit(Phrases{}, action);
}

std::expected<void, std::string> carry_out_youtube(const YouTubeAction& action,
                                                   const std::string& channel,
                                                   YouTubeClientState& client, ChatBus& bus) {
    const std::optional<std::string> live_chat = client.live_chat_id();
    if (const auto* remove = std::get_if<Delete>(&action)) {
        auto done = client.youtube_request(
            "DELETE", "/youtube/v3/liveChat/messages?id=" + percent_encoded(remove->message_id),
            std::nullopt);
        if (!done) {
            return std::unexpected(std::move(done.error()));
        }
        bus.mark_message_deleted(ChatPlatform::youtube, remove->message_id, "a moderator");
        return {};
    }
    if (const auto* unban = std::get_if<Unban>(&action)) {
        return client.youtube_unban(unban->user_channel_id);
    }
    if (!live_chat) {
        return std::unexpected(std::string(youtube_not_live_text));
    }
    if (const auto* send = std::get_if<Send>(&action)) {
        json::Value body(json::Object{
            {"snippet",
             json::Value(json::Object{
                 {"liveChatId", *live_chat},
                 {"type", "textMessageEvent"},
                 {"textMessageDetails", json::Value(json::Object{{"messageText", send->text}})}})}});
        auto done = client.youtube_request("POST", "/youtube/v3/liveChat/messages?part=snippet",
                                           body);
        if (!done) {
            return std::unexpected(std::move(done.error()));
        }
        return {};
    }
    const auto& ban = std::get<Ban>(action);
    if (auto done = client.youtube_ban(*live_chat, ban.user_channel_id, ban.timeout, ban.seconds);
        !done) {
        return done;
    }
    bus.mark_user_messages_removed(ChatPlatform::youtube, channel, ban.user_channel_id,
                                   "a moderator");
    return {};
}

}  // namespace

std::optional<std::string> YouTubeClientState::live_chat_id() const {
    std::lock_guard hold(broadcast_);
    return live_chat_id_;
}

void YouTubeClientState::set_live_chat_id(std::optional<std::string> id) {
    std::lock_guard hold(broadcast_);
    live_chat_id_ = std::move(id);
}

void run_youtube_actions(Receiver<YouTubeAction> actions, std::string channel,
                         std::shared_ptr<YouTubeClientState> client, std::shared_ptr<ChatBus> bus) {
    for (;;) {
        auto action = actions.recv();
        if (!action || client->stopping()) {
            return;
        }
        if (auto done = carry_out_youtube(*action, channel, *client, *bus);
            !done && !client->stopping()) {
            publish_notice(*bus, ChatPlatform::youtube, channel,
                           could_not_text("YouTube", youtube_phrase(*action), done.error()));
        }
    }
}

}  // namespace tandra::chat
