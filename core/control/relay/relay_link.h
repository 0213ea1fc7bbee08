#pragma once
// The studio's connection to the relay service: one WebSocket link, driven by one thread, that
// carries relayed devices as numbered channels, each channel's Noise link served by a session on
// a thread of its own; and the thread that keeps the link up, retrying with a growing wait.
// Time comes from an injected clock, so every wait can be driven by a test.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/thread.h"
#include "control/proto/noise.h"
#include "net/ws/ws_connection.h"

namespace tandra::control {

inline constexpr std::string_view relay_user_agent = "TandraStudio/0.1.0";
inline constexpr size_t relay_queue_limit = 256;
inline constexpr size_t relay_message_cap = 1024 * 1024;
inline constexpr auto relay_handshake_wait = std::chrono::seconds(10);
inline constexpr auto relay_ping_every = std::chrono::seconds(20);
inline constexpr auto relay_silence_limit = std::chrono::seconds(60);

inline constexpr std::string_view relay_channel_closed =
    "the relay closed the channel (the device left, sent too fast, or the relay dropped)";
inline constexpr std::string_view relay_connection_ended = "the relay connection ended";

// Shared by the link, its sessions and the server's status report; changed only under `lock`.
struct RelayStatus {
    std::mutex lock;
    std::string state;     // "connecting", "connected" or "error"
    std::string relay_id;  // the relay's id for the studio while connected
    std::optional<std::string> error;
    uint32_t devices = 0;  // devices past their opening
};

// One relayed device as its server sees it, after the opening.
class RelayDeviceChannel {
  public:
    virtual ~RelayDeviceChannel() = default;
    virtual const Opening& opening() const = 0;
    virtual const Key32& client_key() const = 0;
    // The next complete message, or why the channel ended.
    virtual std::expected<std::string, std::string> receive() = 0;
    // The same within `wait`: none when no message completed in time.
    virtual std::expected<std::optional<std::string>, std::string> receive_for(
        std::chrono::milliseconds wait) = 0;
    virtual std::expected<void, std::string> send(std::string_view text) = 0;
};

// What the server does for relayed devices; called on each channel's own thread.
class RelayDeviceHandler {
  public:
    virtual ~RelayDeviceHandler() = default;
    // The pre-shared key of this opening, or the refusal's text.
    virtual std::expected<Key32, std::string> opening_key(const PendingOpening& opening) = 0;
    // True while the server serves as many connections as it takes: a new channel is closed.
    virtual bool full() const { return false; }
    // Serves the device until it is done; the reason, when given, goes to the relay with the
    // channel's close.
    virtual std::optional<std::string> serve(RelayDeviceChannel& channel) = 0;
};

struct RelayLinkSetup {
    std::array<uint8_t, 32> secret{};
    Key32 studio_private{};
    const Clock* clock = nullptr;
    // Held weakly: a channel that opens after the server is gone is closed at once.
    std::weak_ptr<RelayDeviceHandler> handler;
    RelayStatus* status = nullptr;
    const std::atomic<bool>* stop = nullptr;
    net::WsOptions options;  // the relay's own settings are filled in by `connect_relay`
};

// Opens the WebSocket connection to `endpoint` (the full address of the studio's end); the
// error is the text the attempt ends with.
std::expected<net::WsConnection, std::string> connect_relay(std::string_view endpoint,
                                                            const RelayLinkSetup& setup);

// Says hello and serves the link until it ends: the text it ended with, or nothing when the
// relay closed the WebSocket. Every channel's session has ended when it returns.
std::optional<std::string> run_relay_link(net::WsConnection& connection,
                                          const RelayLinkSetup& setup);

// Keeps the link up until `stop` is set: each attempt (connecting and running the link) is
// logged, recorded in `status`, and followed by the back-off wait, during which `stop` is looked
// at every 50 ms. `log` takes the line without its line feed (standard error when empty).
void relay_link_thread(const std::function<std::optional<std::string>()>& attempt,
                       const std::atomic<bool>& stop, RelayStatus& status, const Clock& clock,
                       const std::function<void(std::string_view)>& log = {});

// The studio's link as the server starts it: the thread "tandra-control-relay" keeping up the
// link to `relay_url`'s endpoint until the object goes (setup.stop is the object's own flag).
class RelayLink {
  public:
    RelayLink(std::string_view relay_url, RelayLinkSetup setup);
    ~RelayLink();
    RelayLink(const RelayLink&) = delete;
    RelayLink& operator=(const RelayLink&) = delete;

  private:
    std::atomic<bool> stop_{false};
    NamedThread thread_;
};

}  // namespace tandra::control
