#include "chat/control/youtube_live.h"

#include <mutex>
#include <utility>

#include "chat/control/chat_control.h"
#include "chat/youtube/youtube_chat.h"

namespace tandra::chat {
namespace {

// The open YouTube chat of the destination, looked up under the "youtube" lock.
std::shared_ptr<YouTubeChatHandle> open_youtube_chat(const ChatControl& control,
                                                     std::string_view destination) {
    std::shared_ptr<YouTubeChatHandle> found;
    control.with_connections(ChatPlatform::youtube,
                             [&](const std::vector<ChatControl::Entry>& open) {
                                 for (const auto& [id, connection] : open) {
                                     if (id == destination) {
                                         found = connection->youtube_chat();
                                     }
                                 }
                             });
    return found;
}

}  // namespace

bool pin_youtube_chat(ChatControl& control, std::string_view destination,
                      const BroadcastRef& broadcast) {
    YouTubeLiveState& live = control.youtube_live();
    {
        std::lock_guard guard(live.destination_lock);
        if (live.destination && *live.destination != destination) {
            return false;
        }
    }
    bool pinned = false;
    control.with_connections(ChatPlatform::youtube,
                             [&](const std::vector<ChatControl::Entry>& open) {
                                 for (const auto& [id, connection] : open) {
                                     std::shared_ptr<YouTubeChatHandle> chat =
                                         id == destination ? connection->youtube_chat() : nullptr;
                                     if (chat) {
                                         pin_broadcast(*chat, broadcast);
                                         pinned = true;
                                     }
                                 }
                             });
    if (!pinned) {
        return false;
    }
    std::lock_guard guard(live.pins_lock);
    live.pins.insert_or_assign(std::string(destination), broadcast.id);
    return true;
}

void set_youtube_live_destination(ChatControl& control, std::optional<std::string> destination) {
    YouTubeLiveState& live = control.youtube_live();
    {
        std::lock_guard guard(live.destination_lock);
        live.destination = destination;
    }
    control.with_connections(
        ChatPlatform::youtube, [&](const std::vector<ChatControl::Entry>& open) {
            for (const auto& [id, connection] : open) {
                if (std::shared_ptr<YouTubeChatHandle> chat = connection->youtube_chat()) {
                    set_youtube_chat_live(*chat, destination == id);
                }
            }
        });
}

void clear_youtube_pin(ChatControl& control, std::string_view destination) {
    YouTubeLiveState& live = control.youtube_live();
    {
        std::lock_guard guard(live.pins_lock);
        auto found = live.pins.find(destination);
        if (found == live.pins.end()) {
            return;
        }
        live.pins.erase(found);
    }
    if (std::shared_ptr<YouTubeChatHandle> chat = open_youtube_chat(control, destination);
        chat && chat->client) {
        chat->client->set_pinned_broadcast(std::nullopt);
    }
}

std::optional<std::string> youtube_pin_of(const ChatControl& control,
                                          std::string_view destination) {
    const YouTubeLiveState& live = control.youtube_live();
    std::lock_guard guard(live.pins_lock);
    auto found = live.pins.find(destination);
    return found != live.pins.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

}  // namespace tandra::chat
