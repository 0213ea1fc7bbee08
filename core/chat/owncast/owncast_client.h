#pragma once
// One Owncast destination's chat client: a worker thread ("tandra-chat-owncast") that keeps the
// server's chat WebSocket, publishes the connection's state and every message it reads on the
// chat bus and sends the studio's chat texts, one each 0.7 s, through a queue. Between attempts it
// waits 1, 2, 4 ... 30 s; stopping is seen within about 100 ms, and a request under way (the
// chat user's registration, the connection) is abandoned within about a second.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/channel.h"
#include "chat/owncast/owncast_requests.h"
#include "net/ws/ws_connection.h"

namespace tandra::chat {

class ChatBus;

// The worker's pace; tests shorten it.
struct OwncastTiming {
    std::chrono::milliseconds send_gap{700};
    std::chrono::milliseconds ping_after{120000};  // of silence: a ping on every pass
    std::chrono::milliseconds quiet_after{150000};  // of silence: the connection ends
    std::chrono::milliseconds rejected_token_wait{30000};
    std::chrono::milliseconds retry_unit{1000};  // one step of the 1, 2, 4 ... 30 waits
    std::chrono::milliseconds read_wait{50};
    std::chrono::milliseconds register_time_limit{15000};  // whole seconds, at least one
};

struct OwncastConfig {
    std::string server;  // "http(s)://...", trailing "/" removed
    std::string channel;  // the destination's name: the channel of every event
    std::optional<std::string> access_token;  // from the destination's "owncast-token" slot
    std::optional<std::string> reader_token;  // from its "owncast-reader" slot
    std::function<void(const std::string&)> save_reader_token;  // into "owncast-reader"
    net::WsOptions ws;  // the WebSocket client's settings (tests: fixed names, a certificate)
    OwncastTiming timing;
};

inline constexpr std::string_view owncast_token_refused = "The server didn't accept the access token";
inline constexpr std::string_view owncast_closed = "the server closed chat";
inline constexpr std::string_view owncast_quiet = "the server went quiet";
inline constexpr std::string_view owncast_not_registered = "the server didn't register a chat user";

class OwncastClient {
  public:
    OwncastClient(OwncastClient&&) noexcept = default;
    OwncastClient& operator=(OwncastClient&& other) noexcept;  // stops this one's worker first
    ~OwncastClient();  // stops

    const OwncastServer& server() const { return server_; }
    bool has_worker() const { return worker_.joinable(); }

  private:
    friend OwncastClient start_owncast_client(OwncastConfig config, std::shared_ptr<ChatBus> bus);
    friend void queue_owncast_chat(OwncastClient& client, std::string text);
    friend void stop_owncast_client(OwncastClient& client);
    OwncastClient() = default;

    Sender<std::string> texts_;
    OwncastServer server_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread worker_;
};

OwncastClient start_owncast_client(OwncastConfig config, std::shared_ptr<ChatBus> bus);
// Returns at once; a text queued after the worker ended is dropped.
void queue_owncast_chat(OwncastClient& client, std::string text);
// Sets the stop flag and waits for the worker.
void stop_owncast_client(OwncastClient& client);

// "https://h" -> "wss://h/ws?accessToken=" and the token, percent-encoded.
std::string owncast_socket_address(std::string_view server, std::string_view token);

}  // namespace tandra::chat
