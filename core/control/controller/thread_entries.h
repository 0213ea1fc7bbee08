#pragma once
// The entries of remote control's long-lived threads: each takes over the values its starter
// gathered, runs the thread's body with them and deals with what the body did not take.
//
// - The native listeners, "tandra-control-<port>", one per bound port: the entry passes the
//   server's record, the socket, the stop flag and the optional TLS setup to the accept loop.
// - The controller's model-event thread, "tandra-control-model" (see the controller).
// - The obs-websocket clients, "tandra-obs-client", at most 64 at once: the entry hands the
//   client's IP address (without its port) to the connection handler and gives the client's
//   place back when the handler is over, also when it failed.
//
// The entries take no lock.

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "base/thread.h"

namespace tandra::control {

inline constexpr uint32_t max_obs_clients = 64;

// "tandra-control-" and the port in decimal.
std::string listener_thread_name(uint16_t port);

// Starts the listener thread running `accept_loop`, which takes over every value it was given.
NamedThread start_listener_thread(uint16_t port, std::function<void()> accept_loop);

// The live obs-websocket client count, shared by the listener and its client threads.
class ObsClientCount {
  public:
    // Takes a place: false (and nothing taken) while 64 clients run. Only the listener thread
    // takes places, so the count never passes 64 while client threads give theirs back.
    bool take();
    void give_back();
    uint32_t live() const { return live_.load(); }

  private:
    std::atomic<uint32_t> live_{0};
};

// What the obs listener hands a client thread.
struct ObsClientStart {
    int socket = -1;
    sockaddr_storage peer{};
    std::string password;
    std::string salt;
    bool auth_required = true;
    std::shared_ptr<ObsClientCount> count;
};

// The connection handler: the socket (its own from then on), the client's IP address, the
// password and salt (lent), whether authentication is required.
using ObsClientHandler = std::function<void(int socket, const std::string& address,
                                            const std::string& password,
                                            const std::string& salt, bool auth_required)>;

// The IP address text of an IPv4 or IPv6 socket address, without the port; "" for another
// family.
std::string peer_ip_text(const sockaddr_storage& peer);

// The client thread's body: the handler, then the place given back (whether the handler
// returned or failed), then the texts and the count let go.
void run_obs_client_thread(ObsClientStart start, const ObsClientHandler& handler);

// Takes a place and starts "tandra-obs-client"; without a place, or when the thread cannot
// start, the place is given back and the reason returned (the caller closes the socket).
std::expected<void, std::string> start_obs_client_thread(ObsClientStart start,
                                                         ObsClientHandler handler);

}  // namespace tandra::control
