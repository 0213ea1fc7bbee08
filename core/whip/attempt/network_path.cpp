#include "whip/attempt/network_path.h"

#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "output/stream/card/udp_pin.h"
#include "whip/attempt/udp_socket.h"

namespace tandra::whip {

namespace {

SocketAddress any_address(const SocketAddress& like) {
    return like.family == SocketAddress::Family::ipv4 ? SocketAddress::ipv4({}, 0)
                                                      : SocketAddress::ipv6({}, 0);
}

// The address the system would send from towards the server.
Result<SocketAddress> route_source(const SocketAddress& server) {
    Result<int> probe = bind_udp_socket(any_address(server));
    if (!probe) {
        return fail("no network route to the server");
    }
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (server.family == SocketAddress::Family::ipv4) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(server.port);
        std::memcpy(&in->sin_addr, server.address.data(), 4);
        length = sizeof(sockaddr_in);
    } else {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(server.port);
        std::memcpy(&in6->sin6_addr, server.address.data(), 16);
        length = sizeof(sockaddr_in6);
    }
    const bool connected =
        ::connect(*probe, reinterpret_cast<const sockaddr*>(&storage), length) == 0;
    Result<SocketAddress> local = socket_local_address(*probe);
    ::close(*probe);
    if (!connected || !local) {
        return fail("no network route to the server");
    }
    local->port = 0;
    return *local;
}

void say(const NetworkPathJob& job, const std::string& line) {
    if (job.log) {
        job.log(line);
    } else {
        std::fputs(line.c_str(), stderr);
    }
}

}  // namespace

Result<NetworkPath> open_network_path(const NetworkPathJob& job) {
    static const std::optional<output::stream::NetworkChoice> none;
    output::stream::CardResolution chosen = output::stream::resolve_stream_card(
        *job.cards, job.choice ? *job.choice : none, job.lister);
    NetworkPath path;
    path.note = chosen.note;
    const bool v6 = job.server.family == SocketAddress::Family::ipv6;
    if (chosen.card) {
        auto pinned = output::stream::pin_udp_socket(*chosen.card, v6);
        if (pinned) {
            if (auto local = socket_local_address(*pinned)) {
                path.descriptor = *pinned;
                path.local = *local;
                path.card_label = chosen.card->backup
                                      ? fmt::format("{} (backup)", chosen.card->name)
                                      : chosen.card->name;
                path.card = std::move(chosen.card);
            } else {
                ::close(*pinned);
                path.note = fmt::format(
                    "couldn't send on {} ({}): streaming on the system's default network",
                    chosen.card->name, local.error().message);
            }
        } else {
            path.note =
                fmt::format("couldn't send on {} ({}): streaming on the system's default network",
                            chosen.card->name, pinned.error());
        }
    }
    if (!path.card) {
        Result<SocketAddress> source = route_source(job.server);
        if (!source) {
            return std::unexpected(source.error());
        }
        Result<int> bound = bind_udp_socket(*source);
        if (!bound) {
            return fail(fmt::format("couldn't open a UDP port: {}", bound.error().message));
        }
        Result<SocketAddress> local = socket_local_address(*bound);
        if (!local) {
            ::close(*bound);
            return fail(fmt::format("couldn't open a UDP port: {}", local.error().message));
        }
        path.descriptor = *bound;
        path.local = *local;
    }
    const std::string server = job.server.to_text();
    const std::string from = path.local.address_text();
    if (path.card) {
        say(job, fmt::format("[network] WHIP to {} on {} from {}{}\n", server, *path.card_label,
                             from, path.note ? fmt::format(" ({})", *path.note) : ""));
    } else if (path.note) {
        say(job, fmt::format("[network] WHIP to {} on the default route from {}: {}\n", server,
                             from, *path.note));
    }
    return path;
}

}  // namespace tandra::whip
