#pragma once
// YouTube live broadcasts around a go-live: finding, reusing or making the broadcast a
// destination streams into, binding it to the destination's stream, bringing its texts, privacy,
// category and tags in line, moving it live once video arrives and ending it afterwards. Every
// operation reports the quota units it spent (1 a read, 50 a write). Only broadcasts this studio
// made are ever deleted: a user's own broadcasts are reused or left alone.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chat/youtube/youtube_client.h"
#include "json/value.h"

namespace tandra::chat {

enum class Privacy : uint8_t { Public, Unlisted, Private };
std::string_view privacy_word(Privacy privacy);
Privacy parse_privacy(std::string_view text);

struct BroadcastRequest {
    std::string stream_id;
    std::string title;  // made by broadcast_title
    std::vector<std::string> ending;
    std::optional<std::string> description;
    std::optional<std::string> category_id;
    std::optional<std::vector<std::string>> tags;
    bool keep_texts = false;
    Privacy privacy = Privacy::Public;
};

struct PreparedBroadcast {
    std::string id;
    std::vector<std::string> notes;
    uint32_t units = 0;
    bool reused = false;
};

enum class GoLiveOutcome : uint8_t { Live, Gone, GaveUp };
enum class EndOutcome : uint8_t { Ended, Deleted, NothingToDo };

template <typename T>
struct WithUnits {
    T result;
    uint32_t units = 0;
};

// The ids of the broadcasts this process made, the only ones its clean-up deletes.
class MadeBroadcasts {
  public:
    void add(const std::string& id);
    bool contains(const std::string& id) const;

  private:
    mutable std::mutex lock_;  // "made broadcasts"
    std::vector<std::string> ids_;
};
MadeBroadcasts& made_broadcasts();

// The time and the sleeping of the long waits, a test's own clock in tests.
struct WaitClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    // Sleeps `span` or until the cancel flag is set.
    std::function<void(std::chrono::milliseconds span, const std::atomic<bool>& cancel)> sleep;
};
WaitClock real_wait_clock();

std::optional<std::string> string_member(const json::Value& value, std::string_view name);
std::optional<BroadcastRef> read_broadcast(const json::Value& broadcast);
std::expected<std::vector<json::Value>, std::string> list_broadcasts(YouTubeClient& client,
                                                                      std::string_view status);
std::expected<std::optional<std::string>, std::string> fetch_broadcast_status(
    YouTubeClient& client, const std::string& id);
std::expected<std::optional<BroadcastRef>, std::string> fetch_broadcast(YouTubeClient& client,
                                                                         const std::string& id);
bool belongs_to_stream(const BroadcastRequest& request, const json::Value& broadcast);

std::expected<PreparedBroadcast, std::string> prepare_broadcast(YouTubeClient& client,
                                                                const BroadcastRequest& request,
                                                                int64_t now_ms,
                                                                MadeBroadcasts& made = made_broadcasts());
WithUnits<GoLiveOutcome> wait_until_live(YouTubeClient& client, const std::string& id,
                                         const std::string& stream, const std::atomic<bool>& cancel,
                                         std::chrono::milliseconds poll,
                                         std::chrono::milliseconds first_delay,
                                         std::chrono::milliseconds give_up,
                                         const WaitClock& clock = real_wait_clock());
WithUnits<std::expected<EndOutcome, std::string>> end_broadcast(
    YouTubeClient& client, const std::string& id, const MadeBroadcasts& made = made_broadcasts());

std::string broadcast_title(std::string_view primary, std::string_view fallback);
std::string format_utc_time(int64_t ms);

}  // namespace tandra::chat
