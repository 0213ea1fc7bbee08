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

std::shared_ptr<YouTubeChatMap> process_youtube_chats() {
    static const auto chats = std::make_shared<YouTubeChatMap>();
    return chats;
}

}  // namespace tandra::chat
