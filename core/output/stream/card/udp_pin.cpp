#include "output/stream/card/udp_pin.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace tandra::output::stream {

std::expected<int, std::string> pin_udp_socket(const ResolvedCard& card, bool v6) {
    const std::optional<IpAddress>& address = v6 ? card.v6 : card.v4;
    if (!address) {
        return std::unexpected(fmt::format("{} has no address for this server", card.name));
    }
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        return std::unexpected(std::system_category().message(errno));
    }
    if (auto pinned = pin_socket_to_card(fd, card.name, *address, v6); !pinned) {
        ::close(fd);
        return std::unexpected(std::move(pinned).error());
    }
    return fd;
}

std::expected<void, std::string> pin_socket_to_card(int fd, const std::string& card_name,
                                                    const IpAddress& address, bool v6) {
    if (::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, card_name.c_str(),
                     static_cast<socklen_t>(card_name.size())) != 0) {
        std::fputs(fmt::format("[network] couldn't pin a socket to {} itself ({}); sending from "
                               "its address\n",
                               card_name, std::system_category().message(errno))
                       .c_str(),
                   stderr);
    }
    sockaddr_storage local{};
    socklen_t size = 0;
    if (v6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&local);
        in6->sin6_family = AF_INET6;
        std::memcpy(&in6->sin6_addr, address.bytes.data(), 16);
        size = sizeof(sockaddr_in6);
    } else {
        auto* in = reinterpret_cast<sockaddr_in*>(&local);
        in->sin_family = AF_INET;
        std::memcpy(&in->sin_addr, address.bytes.data(), 4);
        size = sizeof(sockaddr_in);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), size) != 0) {
        return std::unexpected(std::system_category().message(errno));
    }
    return {};
}

}  // namespace tandra::output::stream
