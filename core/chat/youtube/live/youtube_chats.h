#pragma once
// The open YouTube chats of destinations as the YouTube destination work reaches them: chat
// control keeps them (one per destination id, under its lock "youtube"); this is the narrow view
// the sign-in, go-live and live-follow code needs of them, with a plain map that keeps them.
// Whoever keeps the chats also keeps which destination is on air (a chat opened later takes its
// is-live flag from it) and the broadcast each chat was pinned to, so that there is one record of
// each per process.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

    // Whether the destination's open chat now follows the broadcast: only the destination on
    // air, or any while none is named.
    virtual bool pin(const std::string& destination, const BroadcastRef& broadcast) = 0;
    // Names the destination on air (none: no YouTube destination is live) and sets every open
    // chat's is-live flag to whether it is that destination's.
    virtual void set_live_destination(const std::optional<std::string>& destination) = 0;
    // Forgets the destination's pin; its open chat then follows no fixed broadcast.
    virtual void clear_pin(const std::string& destination) = 0;
    virtual std::optional<std::string> live_destination() = 0;
    virtual std::optional<std::string> pin_of(const std::string& destination) = 0;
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

    bool pin(const std::string& destination, const BroadcastRef& broadcast) override;
    void set_live_destination(const std::optional<std::string>& destination) override;
    void clear_pin(const std::string& destination) override;
    std::optional<std::string> live_destination() override;
    std::optional<std::string> pin_of(const std::string& destination) override;

  private:
    std::mutex lock_;  // "youtube"
    std::map<std::string, std::unique_ptr<YouTubeChatHandle>, std::less<>> chats_;
    std::mutex live_lock_;  // "youtube live"
    std::optional<std::string> live_;
    std::mutex pins_lock_;  // "pins"
    std::map<std::string, std::string, std::less<>> pins_;
};

// The process's open YouTube chats.
std::shared_ptr<YouTubeChatMap> process_youtube_chats();

}  // namespace tandra::chat
