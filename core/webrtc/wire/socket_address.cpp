#include "webrtc/wire/socket_address.h"

#include <arpa/inet.h>

#include <algorithm>

#include <fmt/format.h>

namespace tandra::webrtc {

SocketAddress SocketAddress::ipv4(std::array<uint8_t, 4> bytes, uint16_t port) {
    SocketAddress result;
    result.family = Family::ipv4;
    std::copy(bytes.begin(), bytes.end(), result.address.begin());
    result.port = port;
    return result;
}

SocketAddress SocketAddress::ipv6(std::array<uint8_t, 16> bytes, uint16_t port) {
    SocketAddress result;
    result.family = Family::ipv6;
    result.address = bytes;
    result.port = port;
    return result;
}

std::string SocketAddress::address_text() const {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(family == Family::ipv4 ? AF_INET : AF_INET6, address.data(), text, sizeof text);
    return text;
}

std::string SocketAddress::to_text() const {
    return family == Family::ipv4 ? fmt::format("{}:{}", address_text(), port)
                                  : fmt::format("[{}]:{}", address_text(), port);
}

}  // namespace tandra::webrtc
