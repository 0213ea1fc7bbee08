#include "chat/kick/kick_live_client.h"

#include "chat/kick/kick_channel_lookup.h"

namespace tandra::chat {

KickLiveClient::KickLiveClient(KickAccount account, KickLiveSettings settings)
    : KickHttpsClient(std::move(account)), settings_(std::move(settings)) {
    settings_.events.metadata_listener = [this] {
        std::lock_guard hold(metadata_lock_);
        return metadata_;
    };
}

void KickLiveClient::set_metadata_listener(KickMetadataListener listener) {
    auto shared = std::make_shared<const KickMetadataListener>(std::move(listener));
    std::lock_guard hold(metadata_lock_);
    metadata_ = std::move(shared);
}

KickStep KickLiveClient::ensure_kick_event_subscriptions() {
    return chat::ensure_kick_event_subscriptions(*this);
}

KickSessionEnd KickLiveClient::run_kick_events_session(const std::string& token,
                                                       const std::string& channel, ChatBus& bus,
                                                       RecentEventIds& seen,
                                                       std::optional<std::string>& resume,
                                                       const StopFlag& stop) {
    return run_kick_events_feed(*this, token, channel, bus, seen, resume, stop, settings_.events);
}

std::optional<uint64_t> KickLiveClient::kick_chatroom_for_slug(const std::string& slug) {
    return find_kick_chatroom(settings_.chat.web_base, settings_.chat.road, slug);
}

void KickLiveClient::run_kick_chatroom_feed(uint64_t chatroom, const std::string& channel,
                                            ChatBus& bus, const StopFlag& stop) {
    run_kick_chat_feed(chatroom, channel, bus, stop, settings_.chat);
}

void KickLiveClient::ensure_channel_emote_sets(const std::string& channel,
                                               const std::string& user_id) {
    if (settings_.emote_sets) {
        settings_.emote_sets(channel, user_id);
    }
}

KickChatHandle start_signed_in_kick_chat(KickChatStart start, std::shared_ptr<ChatBus> bus) {
    auto client =
        std::make_shared<KickLiveClient>(std::move(start.account), std::move(start.settings));
    if (start.on_metadata) {
        client->set_metadata_listener(std::move(start.on_metadata));
    }
    return start_kick_chat(std::move(start.channel), std::move(bus), std::move(client));
}

}  // namespace tandra::chat
