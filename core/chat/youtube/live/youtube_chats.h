#pragma once
// The open YouTube chats of destinations as the YouTube destination work reaches them: chat
// control keeps them (one per destination id, under its lock "youtube"); this is the narrow view
// the sign-in, go-live and live-follow code needs of them, with a plain map that keeps them.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "chat/youtube/youtube_chat.h"

namespace tandra::chat {

class YouTubeChats {
  public:
    virtual ~YouTubeChats() = default;
    // The destinations with an open chat, in the chats' order (read under their lock).
    virtual std::vector<std::string> open_destinations() = 0;
    // Runs `with` on the destination's open chat under the chats' lock; false when it has none
    // (or when the keeper does not hand its chats out).
    virtual bool with_chat(const std::string& destination,
                           const std::function<void(YouTubeChatHandle&)>& with) = 0;
    // Runs `with` on every open chat under the chats' lock.
    virtual void for_each_chat(
        const std::function<void(const std::string& destination, YouTubeChatHandle&)>& with) = 0;
    // Takes the destination's chat out and stops it outside the lock.
    virtual void close_chat(const std::string& destination) = 0;
};

class YouTubeChatMap final : public YouTubeChats {
  public:
    // Replaces (and stops, outside the lock) the destination's chat.
    void put(const std::string& destination, std::unique_ptr<YouTubeChatHandle> chat);

    std::vector<std::string> open_destinations() override;
    bool with_chat(const std::string& destination,
                   const std::function<void(YouTubeChatHandle&)>& with) override;
    void for_each_chat(const std::function<void(const std::string& destination,
                                                YouTubeChatHandle&)>& with) override;
    void close_chat(const std::string& destination) override;

  private:
    std::mutex lock_;  // "youtube"
    std::map<std::string, std::unique_ptr<YouTubeChatHandle>, std::less<>> chats_;
};

// The process's open YouTube chats.
std::shared_ptr<YouTubeChatMap> process_youtube_chats();

}  // namespace tandra::chat
