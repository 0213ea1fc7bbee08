#pragma once
// The Rumble chat's worker ("tandra-chat-rumble"). Rumble has no push feed: the worker polls the
// streamer's Live Stream API address (a secret: its "key" query value is the streamer's access
// key, so only its host ever appears in a text), publishes the new chat lines and events, keeps
// the viewer count and the connection state current, and waits 6 s between good answers, a
// back-off of 12, 24, 48, 60 s after failures, a minute after a refused address and what Rumble's
// Retry-After asks after a 429.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/chat_event.h"
#include "chat/workers/api_call.h"
#include "chat/workers/stoppable_wait.h"
#include "chat/workers/worker_thread.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

inline constexpr const char* rumble_thread = "tandra-chat-rumble";
inline constexpr std::string_view rumble_refused_text =
    "Rumble didn't accept the Live Stream API URL (copy it again from Account \u203a Live Stream "
    "API)";

// The new events of one answer, in publishing order; it keeps its own memory of what it saw.
using RumbleEventReader =
    std::function<std::vector<ChatEvent>(const json::Value& answer, const std::string& channel)>;

struct RumbleWorkerInput {
    std::string api_url;  // secret
    std::string channel;
    std::shared_ptr<ChatBus> bus;
    StopFlag stop;
    RumbleEventReader read_events;
    ApiRoad road;                                                   // tests: the stand-in
    WorkerPause pause = sleeping_pause(std::chrono::milliseconds(100));  // tests: a record
};

// The host of an address: after the first "://", cut before the first "/" or "?".
std::string url_host(std::string_view url);

// The text with every occurrence of the secret address shown as its host.
std::string without_secret_address(std::string text, const std::string& url);

// The first live stream's "watching_now"; none without a live stream or a whole count.
std::optional<uint64_t> rumble_viewer_count(const json::Value& answer);

// The wait a 429 asks for: a whole number of seconds (optionally "+"), held to 5..300; anything
// else, or no header, 30 s.
std::chrono::seconds rumble_retry_after(const std::optional<std::string>& header);

void run_rumble_poller(RumbleWorkerInput input);

// A started Rumble chat; dropping it sets the stop flag and waits for the worker to end (at most
// a request's time limit and a little more).
class RumbleChat {
  public:
    RumbleChat(std::string api_url, std::string channel, std::shared_ptr<ChatBus> bus,
               RumbleEventReader read_events, ApiRoad road = {});
    ~RumbleChat();
    RumbleChat(const RumbleChat&) = delete;
    RumbleChat& operator=(const RumbleChat&) = delete;

    bool running() const { return worker_.joinable(); }

  private:
    StopFlag stop_ = make_stop_flag();
    WorkerHandle worker_;
};

}  // namespace tandra::chat
