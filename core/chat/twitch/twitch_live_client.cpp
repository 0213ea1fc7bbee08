#include "chat/twitch/twitch_live_client.h"

#include "base/error.h"

namespace tandra::chat {

TwitchLiveClient::TwitchLiveClient(std::shared_ptr<TwitchClient> api, std::string events_address,
                                   net::WsOptions events_options, TwitchEmoteSetsHook emote_sets)
    : api_(std::move(api)),
      events_address_(std::move(events_address)),
      events_options_(std::move(events_options)),
      emote_sets_(std::move(emote_sets)) {}

std::expected<TwitchIdentity, TwitchFailure> TwitchLiveClient::refresh_me() {
    return refresh_twitch_me(*api_);
}

Result<json::Value> TwitchLiveClient::get_json(const std::string& path) {
    auto answer = twitch_get_json(*api_, "GET", path, std::nullopt);
    if (!answer) {
        return fail(answer.error().text);
    }
    return std::move(*answer);
}

std::expected<TwitchAnswer, TwitchFailure> TwitchLiveClient::call(const std::string& method,
                                                                  const std::string& path,
                                                                  const json::Value& body) {
    return twitch_call(*api_, method, path, body);
}

void TwitchLiveClient::replace_badges(TwitchBadgeMap badges) {
    std::lock_guard hold(badges_.lock);
    badges_.map = std::move(badges);
}

void TwitchLiveClient::ensure_channel_emote_sets(const std::string& channel,
                                                 const std::string& user_id) {
    if (emote_sets_) {
        emote_sets_(channel, user_id);
    }
}

TwitchHandled TwitchLiveClient::handle_events_message(const json::Value& message,
                                                      const std::string& channel, ChatBus& bus,
                                                      RecentEventIds& seen) {
    return handle_eventsub_message(message, channel, bus, seen, badges_, on_update);
}

TwitchChatHandle start_signed_in_twitch_chat(TwitchChatStart start, std::shared_ptr<ChatBus> bus,
                                             TwitchEventsTiming timing) {
    auto api =
        std::make_shared<TwitchClient>(std::move(start.hosts), std::move(start.client_id),
                                       std::move(start.tokens), std::move(start.tokens_changed));
    auto client = std::make_shared<TwitchLiveClient>(api, std::move(start.eventsub_address),
                                                     std::move(start.events_options),
                                                     std::move(start.emote_sets));
    TwitchSendWorker send = [api](Receiver<TwitchCommand> commands,
                                  std::shared_ptr<TwitchEventsClient>, std::shared_ptr<ChatBus> bus,
                                  std::string channel) {
        run_twitch_send_worker(std::move(commands), std::move(channel), std::move(bus), api);
    };
    return start_twitch_chat(std::move(start.channel), std::move(bus), std::move(client),
                             std::move(send), timing);
}

}  // namespace tandra::chat
