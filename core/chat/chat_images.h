#pragma once
// How the chat overlay reads the process-wide chat picture cache and the emote data. A picture
// that is not loaded yet is simply absent on this call; asking for it queues its fetch.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/chat_part.h"
#include "answers/replies/chat_platform.h"

namespace tandra::chat {

struct ChatImageFrame {
    std::vector<uint8_t> pixels;  // straight-alpha RGBA, width x height x 4 bytes
    uint32_t delay_ms = 0;
};

// A decoded chat picture; always at least one frame.
struct ChatImage {
    std::vector<ChatImageFrame> frames;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t total_ms = 0;  // 0 for a still picture
};

class ChatImages {
  public:
    virtual ~ChatImages() = default;
    virtual std::shared_ptr<const ChatImage> get(std::string_view address) = 0;
    // True when the address can never be shown (its fetch failed, or it may not be fetched).
    virtual bool failed(std::string_view address) = 0;
    // Lets the cache read this "file://" address (other addresses are ignored).
    virtual void allow_local(std::string_view address) = 0;
};

class ChatEmotes {
  public:
    virtual ~ChatEmotes() = default;
    // Raised whenever the emote sets change.
    virtual uint64_t generation() const = 0;
    virtual std::vector<ChatPart> parts_from_text(ChatPlatform platform, std::string_view channel,
                                                  std::string_view text) const = 0;
};

}  // namespace tandra::chat
