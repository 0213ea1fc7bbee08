#pragma once
// The YouTube chat reader, body of the thread "tandra-chat-youtube": it chooses the broadcast
// whose live chat it reads (the one the core pinned, or the channel's active broadcast, looked
// for again while the studio is live there), reads its messages first as a streamed answer and,
// where YouTube does not offer that, page by page, and keeps the bus's YouTube connection state,
// viewer count and the client's followed broadcast up to date. Every wait is cut into 20 ms
// slices that look at the stop flag; no lock is held across a request or a wait.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "chat/workers/stoppable_wait.h"
#include "chat/youtube/youtube_client.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

// The broadcast's channel became known: the core follows its emote-service emotes.
using ChannelOwnerLearnt =
    std::function<void(const std::string& channel, const std::string& owner_channel_id)>;

inline constexpr size_t youtube_seen_limit = 4000;
inline constexpr std::chrono::seconds youtube_quota_wait{600};

// The message ids already applied, the oldest forgotten past 4000.
class SeenIds {
  public:
    // Whether the id was new (it is remembered now).
    bool remember(const std::string& id);

  private:
    std::unordered_set<std::string> set_;
    std::deque<std::string> order_;
};

struct PageStats {
    std::optional<std::chrono::milliseconds> interval;
    uint64_t count = 0;
    bool ended = false;
};

void read_message_page(const json::Value& page, const std::string& channel, ChatBus& bus,
                       SeenIds& seen, std::optional<std::string>& page_token, PageStats& stats);

// `pause` is every wait of the reader: the stoppable sleep in 20 ms steps, or a test's record.
void run_youtube_chat_reader(std::shared_ptr<YouTubeClient> client, std::string channel,
                             std::shared_ptr<ChatBus> bus,
                             std::shared_ptr<const std::atomic<bool>> live, StopFlag stop,
                             ChannelOwnerLearnt on_channel_owner,
                             WorkerPause pause = sleeping_pause(std::chrono::milliseconds(20)));

}  // namespace tandra::chat
