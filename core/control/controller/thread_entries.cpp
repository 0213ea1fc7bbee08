#include "control/controller/thread_entries.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <utility>

#include "base/listed_threads.h"

namespace tandra::control {

std::string listener_thread_name(uint16_t port) {
    return "tandra-control-" + std::to_string(port);
}

NamedThread start_listener_thread(uint16_t port, std::function<void()> accept_loop) {
    return NamedThread(listener_thread_name(port), std::move(accept_loop));
}

bool ObsClientCount::take() {
    uint32_t live = live_.load();
    while (live < max_obs_clients) {
        if (live_.compare_exchange_weak(live, live + 1)) {
            return true;
        }
    }
    return false;
}

void ObsClientCount::give_back() {
    live_.fetch_sub(1);
}

std::string peer_ip_text(const sockaddr_storage& peer) {
    char text[INET6_ADDRSTRLEN] = {};
    if (peer.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
        if (inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) != nullptr) {
            return text;
        }
    } else if (peer.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&peer);
        if (inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text) != nullptr) {
            return text;
        }
    }
    return {};
}

void run_obs_client_thread(ObsClientStart start, const ObsClientHandler& handler) {
    try {
        handler(start.socket, peer_ip_text(start.peer), start.password, start.salt,
                start.auth_required);
    } catch (...) {
        // Ends this client only; its place is given back below.
    }
    start.count->give_back();
    start.password.clear();
    start.salt.clear();
    start.count.reset();
}

std::expected<void, std::string> start_obs_client_thread(ObsClientStart start,
                                                         ObsClientHandler handler) {
    std::shared_ptr<ObsClientCount> count = start.count;
    if (!count->take()) {
        return std::unexpected(std::string("64 obs-websocket clients are connected already"));
    }
    auto started = start_listed_thread(
        "tandra-obs-client", [start = std::move(start), handler = std::move(handler)]() mutable {
            run_obs_client_thread(std::move(start), handler);
        });
    if (!started) {
        count->give_back();
        return std::unexpected(std::move(started.error()));
    }
    return {};
}

}  // namespace tandra::control
