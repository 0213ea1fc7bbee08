#pragma once
// One admitted connection of the compatibility port, run to its end on its own thread: the
// Hello, every message decoded (JSON text or MessagePack binary, as the subprotocol chose) and
// answered, single requests on the connection's request worker ("tandra-obs-request") in arrival
// order, each batch on a thread of its own ("tandra-obs-batch", at most 16 at once), and the
// events the client subscribed to. Every send happens on the connection's thread.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/clock.h"
#include "control/compat/session.h"
#include "net/ws/ws_server.h"

namespace tandra::control::compat {

inline constexpr size_t max_pending_requests = 31;
inline constexpr size_t max_pending_replies = 32;
inline constexpr size_t max_running_batches = 16;
inline constexpr auto identify_limit = std::chrono::seconds(5);
inline constexpr auto ping_interval = std::chrono::seconds(15);
// More than this without any message (a pong included) ends the connection.
inline constexpr auto keepalive_limit = std::chrono::seconds(45);

struct ConnectionSetup {
    std::shared_ptr<const Studio> studio;
    std::string password;
    std::string salt;  // the listener's
    bool authentication_required = true;
    bool msgpack = false;
    // Shown in log lines: the user agent with the peer, or "obs-websocket client " and the peer.
    std::string label;
    // Raised when the listener stops.
    const std::atomic<bool>* listener_stop = nullptr;
    // Whether the peer is locked out after failed authentications, and a failure to count.
    std::function<bool()> locked_out;
    std::function<void()> authentication_failed;
    const Clock* clock = &system_clock();
    std::chrono::milliseconds poll{20};
    // Where log lines go; standard error when empty.
    std::function<void(std::string_view)> log;
};

// The label of a peer: "agent (address:port)", or "obs-websocket client address:port".
std::string client_label(std::string_view user_agent, std::string_view address, uint16_t port);

void serve_connection(net::WsServerConnection& ws, const ConnectionSetup& setup);

}  // namespace tandra::control::compat
