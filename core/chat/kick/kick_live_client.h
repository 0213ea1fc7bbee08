#pragma once
// The Kick client a running Kick chat's threads share: the public API half (tokens, renewal
// through Tandra Connect), the event subscriptions and the events feed of Tandra Connect, the
// chatroom lookup and realtime chat feed of Kick's web site, the stream-metadata listener
// (lock "on metadata") and the hook that starts loading the channel's emote-service sets.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "chat/kick/kick_chat.h"
#include "chat/kick/kick_chat_feed.h"
#include "chat/kick/kick_events_feed.h"

namespace tandra::chat {

// (channel, owner's user id): starts the emote-service set loading of the channel.
using KickEmoteSetsHook = std::function<void(const std::string&, const std::string&)>;

struct KickLiveSettings {
    KickFeedSettings events;
    KickChatFeedSettings chat;  // its web base is also where chatrooms are looked up
    KickEmoteSetsHook emote_sets;
};

class KickLiveClient final : public KickHttpsClient {
  public:
    KickLiveClient(KickAccount account, KickLiveSettings settings);

    void set_metadata_listener(KickMetadataListener listener);

    KickStep ensure_kick_event_subscriptions() override;
    KickSessionEnd run_kick_events_session(const std::string& token, const std::string& channel,
                                           ChatBus& bus, RecentEventIds& seen,
                                           std::optional<std::string>& resume,
                                           const StopFlag& stop) override;
    std::optional<uint64_t> kick_chatroom_for_slug(const std::string& slug) override;
    void run_kick_chatroom_feed(uint64_t chatroom, const std::string& channel, ChatBus& bus,
                                const StopFlag& stop) override;
    void ensure_channel_emote_sets(const std::string& channel, const std::string& user_id) override;

  private:
    KickLiveSettings settings_;
    mutable std::mutex metadata_lock_;  // "on metadata"
    std::shared_ptr<const KickMetadataListener> metadata_;
};

// What a Kick chat starts from: the channel, the sign-in and where its requests go.
struct KickChatStart {
    std::string channel;
    KickAccount account;
    KickLiveSettings settings;
    KickMetadataListener on_metadata;
};

KickChatHandle start_signed_in_kick_chat(KickChatStart start, std::shared_ptr<ChatBus> bus);

}  // namespace tandra::chat
