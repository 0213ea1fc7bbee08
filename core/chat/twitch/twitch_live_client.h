#pragma once
// The Twitch client a running Twitch chat's workers use: the signed-in HTTPS client (tokens,
// one renewal after a refused token), the EventSub address, the chat's badge art and the
// channel-update listener, and the hook that starts loading the channel's emote-service sets.
// Also the start of a signed-in Twitch chat: its events worker and its send worker over it.

#include <functional>
#include <memory>
#include <string>

#include "chat/twitch/eventsub_session.h"
#include "chat/twitch/twitch_chat_handle.h"
#include "chat/twitch/twitch_events_worker.h"
#include "chat/twitch_api/twitch_client.h"

namespace tandra::chat {

// (channel, owner's user id): starts the emote-service set loading of the channel.
using TwitchEmoteSetsHook = std::function<void(const std::string&, const std::string&)>;

class TwitchLiveClient final : public TwitchEventsClient {
  public:
    TwitchLiveClient(std::shared_ptr<TwitchClient> api, std::string events_address,
                     net::WsOptions events_options = {}, TwitchEmoteSetsHook emote_sets = {});

    const std::shared_ptr<TwitchClient>& api() const { return api_; }

    std::expected<TwitchIdentity, TwitchFailure> refresh_me() override;
    Result<json::Value> get_json(const std::string& path) override;
    std::expected<TwitchAnswer, TwitchFailure> call(const std::string& method,
                                                    const std::string& path,
                                                    const json::Value& body) override;
    std::string events_address() override { return events_address_; }
    net::WsOptions events_options() override { return events_options_; }
    void replace_badges(TwitchBadgeMap badges) override;
    void ensure_channel_emote_sets(const std::string& channel, const std::string& user_id) override;
    TwitchHandled handle_events_message(const json::Value& message, const std::string& channel,
                                        ChatBus& bus, RecentEventIds& seen) override;

  private:
    const std::shared_ptr<TwitchClient> api_;
    const std::string events_address_;
    const net::WsOptions events_options_;
    const TwitchEmoteSetsHook emote_sets_;
    TwitchBadgeStore badges_;
};

// What a Twitch chat starts from: the channel, Twitch's addresses, the application's client id,
// the token pair from the credential slots and where renewed pairs go back to.
struct TwitchChatStart {
    std::string channel;
    TwitchHosts hosts;
    std::string eventsub_address = "wss://eventsub.wss.twitch.tv/ws";
    net::WsOptions events_options;  // tests: fixed name answers and a certificate
    std::string client_id;
    TwitchTokens tokens;
    std::function<void(const TwitchTokens&)> tokens_changed;
    TwitchEmoteSetsHook emote_sets;
};

TwitchChatHandle start_signed_in_twitch_chat(TwitchChatStart start, std::shared_ptr<ChatBus> bus,
                                             TwitchEventsTiming timing = {});

}  // namespace tandra::chat
