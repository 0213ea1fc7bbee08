#include "chat/youtube/live/youtube_chats.h"

namespace tandra::chat {

void YouTubeChatMap::put(const std::string& destination, std::unique_ptr<YouTubeChatHandle> chat) {
    std::unique_ptr<YouTubeChatHandle> replaced;
    {
        std::lock_guard guard(lock_);
        replaced = std::exchange(chats_[destination], std::move(chat));
    }
}

std::vector<std::string> YouTubeChatMap::open_destinations() {
    std::lock_guard guard(lock_);
    std::vector<std::string> open;
    for (const auto& [destination, chat] : chats_) {
        if (chat) {
            open.push_back(destination);
        }
    }
    return open;
}

bool YouTubeChatMap::with_chat(const std::string& destination,
                               const std::function<void(YouTubeChatHandle&)>& with) {
    std::lock_guard guard(lock_);
    auto found = chats_.find(destination);
    if (found == chats_.end() || !found->second) {
        return false;
    }
    with(*found->second);
    return true;
}

void YouTubeChatMap::for_each_chat(
    const std::function<void(const std::string& destination, YouTubeChatHandle&)>& with) {
    std::lock_guard guard(lock_);
    for (auto& [destination, chat] : chats_) {
        if (chat) {
            with(destination, *chat);
        }
    }
}

void YouTubeChatMap::close_chat(const std::string& destination) {
    std::unique_ptr<YouTubeChatHandle> closed;
    {
        std::lock_guard guard(lock_);
        auto found = chats_.find(destination);
        if (found == chats_.end()) {
            return;
        }
        closed = std::move(found->second);
        chats_.erase(found);
    }
}

bool YouTubeChatMap::pin(const std::string& destination, const BroadcastRef& broadcast) {
    if (auto live = live_destination(); live && *live != destination) {
        return false;
    }
    if (!with_chat(destination, [&](YouTubeChatHandle& chat) { pin_broadcast(chat, broadcast); })) {
        return false;
    }
    std::lock_guard guard(pins_lock_);
    pins_[destination] = broadcast.id;
    return true;
}

void YouTubeChatMap::set_live_destination(const std::optional<std::string>& destination) {
    {
        std::lock_guard guard(live_lock_);
        live_ = destination;
    }
    for_each_chat([&](const std::string& open, YouTubeChatHandle& chat) {
        set_youtube_chat_live(chat, destination == open);
    });
}

void YouTubeChatMap::clear_pin(const std::string& destination) {
    {
        std::lock_guard guard(pins_lock_);
        if (pins_.erase(destination) == 0) {
            return;
        }
    }
    with_chat(destination, [](YouTubeChatHandle& chat) {
        if (chat.client) {
            chat.client->set_pinned_broadcast(std::nullopt);
        }
    });
}

std::optional<std::string> YouTubeChatMap::live_destination() {
    std::lock_guard guard(live_lock_);
    return live_;
}

std::optional<std::string> YouTubeChatMap::pin_of(const std::string& destination) {
    std::lock_guard guard(pins_lock_);
    auto found = pins_.find(destination);
    return found == pins_.end() ? std::nullopt : std::optional(found->second);
}

std::shared_ptr<YouTubeChatMap> process_youtube_chats() {
    static const auto chats = std::make_shared<YouTubeChatMap>();
    return chats;
}

}  // namespace tandra::chat
