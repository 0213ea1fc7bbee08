#pragma once
// The compatibility port for programs written for the other studio's remote-control protocol
// (version 5): whether the listener may start with its settings, who may open a connection (the
// subprotocol choosing JSON or MessagePack, no browser page without a password, no foreign host
// name from this computer), the record of failed authentications that locks addresses out, and
// the listener with its connections' own time limits. What the messages mean is the protocol's.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/clock.h"
#include "base/thread.h"
#include "control/controller/pairing.h"
#include "control/files/settings.h"
#include "net/ws/ws_server.h"

namespace tandra::control {

inline constexpr size_t max_obs_connections = 64;
inline constexpr auto obs_identify_limit = std::chrono::seconds(5);

// Why the listener may not start with these settings; none: it may.
std::optional<std::string> obs_listener_refusal(const ObsCompatSettings& settings);

struct ObsAdmission {
    std::string user_agent;  // at most 80 characters
    bool msgpack = false;
};

std::expected<std::pair<ObsAdmission, net::WsAcceptance>, net::WsRefusal> admit_obs_request(
    const net::WsUpgradeRequest& request, bool password_required, const IpAddress& peer);

// Failed authentications by address. Five within 60 s lock the address out for 60 s. An IPv6
// peer counts by its /64 (one machine owns a whole /64 and may rotate through it); when 4096
// addresses are listed the one heard from longest ago makes room; and more than 64 failures
// within 60 s from all addresses together lock every address out until the rate falls again.
class AuthFailureTable {
  public:
    static constexpr size_t capacity = 4096;
    static constexpr size_t failures_to_lock = 5;
    static constexpr size_t failures_over_all = 64;
    static constexpr std::chrono::seconds window{60};

    bool locked_out(const IpAddress& peer, std::chrono::nanoseconds now);
    void record_failure(const IpAddress& peer, std::chrono::nanoseconds now);
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::deque<std::chrono::nanoseconds> failures;
        std::optional<std::chrono::nanoseconds> locked_until;
        std::chrono::nanoseconds last_seen{};
    };
    void prune(std::chrono::nanoseconds now);

    std::map<std::string, Entry> entries_;
    std::deque<std::chrono::nanoseconds> all_failures_;
};

// The key an address counts under: the IPv4 address, or the first 64 bits of an IPv6 one.
std::string auth_failure_key(const IpAddress& peer);

struct ObsPortOptions {
    const Clock* clock = &system_clock();
    std::chrono::milliseconds poll{20};
};

// The listening port ("tandra-obs-listener") and its connections ("tandra-obs-client", at most
// 64). A connection that opens is given to `serve` once admitted; without it the connection
// waits for its Identify and is closed with 4007 "Identify timeout" 5 s after it opened. The
// listener waits for connections with poll; a failed accept that a later one may not repeat (an
// aborted connection, an interruption, a protocol error, no descriptors left) is retried, and
// only a socket that is no longer usable ends it.
class ObsListener {
  public:
    using Serve = std::function<void(net::WsServerConnection&, const ObsAdmission&,
                                     const IpAddress& peer, uint16_t peer_port,
                                     ObsListener& listener)>;

    static std::expected<std::unique_ptr<ObsListener>, std::string> start(
        const ObsCompatSettings& settings, ObsPortOptions options = {}, Serve serve = {});
    ~ObsListener();  // stops accepting and waits for every connection
    ObsListener(const ObsListener&) = delete;
    ObsListener& operator=(const ObsListener&) = delete;

    uint16_t port() const { return port_; }
    // The lock-out record shared by every connection of this listener.
    void record_failure(const IpAddress& peer);
    bool locked_out(const IpAddress& peer);
    // Raised when the listener stops; its connections end on it.
    const std::atomic<bool>& stopping() const { return stop_; }

  private:
    ObsListener() = default;
    void accept_loop();
    void run_connection(int socket, IpAddress peer, uint16_t peer_port);

    ObsCompatSettings settings_;
    ObsPortOptions options_;
    Serve serve_;
    int socket_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> active_{0};
    std::mutex failures_mutex_;  // "failures"
    AuthFailureTable failures_;
    struct Client {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::mutex clients_mutex_;
    std::vector<Client> clients_;  // finished ones are joined as the next connection comes
    NamedThread thread_;
};

}  // namespace tandra::control
