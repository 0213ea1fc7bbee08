#pragma once
// One control port: a TCP listening socket on the first free port of a short range, an accepting
// thread ("tandra-control-<port>"; the system's copy of the name keeps its first 15 bytes) that
// starts one thread ("tandra-control-conn", kept by the system as "tandra-control-" too) per
// connection, and a cap on the sessions that may exist at once. Stopping wakes the blocked accept by connecting to the port itself.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/thread.h"

namespace tandra::control {

inline constexpr size_t max_control_sessions = 64;
inline constexpr uint16_t control_port_range = 10;

struct ListenerHooks {
    // Sessions that exist now; a connection that finds 64 is closed before any exchange.
    std::function<size_t()> session_count;
    // The server's own stop: after it no connection is taken.
    std::function<bool()> server_stopped;
    // Runs on the connection's own thread and owns the socket.
    std::function<void(int socket)> serve;
};

class ControlListener {
  public:
    ~ControlListener();  // stops: the flag, a wake-up connection, the accepting thread joined
    ControlListener(const ControlListener&) = delete;
    ControlListener& operator=(const ControlListener&) = delete;

    uint16_t port() const { return port_; }

    // `address` is an IPv4 or IPv6 address text. Tries `first_port` and the nine ports after it
    // (never past 65535); when all fail, "ports A to B are all taken (<last failure>)".
    static std::expected<std::unique_ptr<ControlListener>, std::string> open(
        const std::string& address, uint16_t first_port, ListenerHooks hooks);

    // What the accepting thread uses, shared with it: the thread may outlive the handle when the
    // handle's last holder lets go on that very thread.
    struct Shared {
        ListenerHooks hooks;
        std::atomic<bool> stop{false};
    };

  private:
    ControlListener() = default;

    std::shared_ptr<Shared> shared_;
    NamedThread thread_;
    uint16_t port_ = 0;
    bool ipv6_ = false;
};

}  // namespace tandra::control
