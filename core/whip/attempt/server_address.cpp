#include "whip/attempt/server_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tandra::whip {

namespace {

constexpr std::string_view no_address = "couldn't find the server's address";

bool has_usable_port(std::string_view authority) {
    const size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos || authority.back() == ']') {
        return false;
    }
    std::string_view port = authority.substr(colon + 1);
    if (!port.empty() && port.front() == '+') {
        port.remove_prefix(1);
    }
    if (port.empty() || port.size() > 5 ||
        !std::ranges::all_of(port, [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    uint32_t value = 0;
    for (char c : port) {
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value <= 65535;
}

}  // namespace

std::optional<std::string> whip_server_authority(std::string_view endpoint) {
    const size_t marker = endpoint.find("://");
    if (marker == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view authority = endpoint.substr(marker + 3);
    authority = authority.substr(0, authority.find_first_of("/?"));
    if (has_usable_port(authority)) {
        return std::string(authority);
    }
    const bool secure = endpoint.starts_with("https");
    return std::string(authority) + (secure ? ":443" : ":80");
}

Result<webrtc::SocketAddress> resolve_whip_server(std::string_view endpoint) {
    const std::optional<std::string> authority = whip_server_authority(endpoint);
    if (!authority) {
        return fail(std::string(no_address));
    }
    const size_t colon = authority->rfind(':');
    std::string host = authority->substr(0, colon);
    std::string port = authority->substr(colon + 1);
    if (!port.empty() && port.front() == '+') {
        port.erase(0, 1);
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty()) {
        return fail(std::string(no_address));
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
        return fail(std::string(no_address));
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> hold(found, ::freeaddrinfo);
    if (found->ai_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        std::array<uint8_t, 4> bytes{};
        std::memcpy(bytes.data(), &in->sin_addr, 4);
        return webrtc::SocketAddress::ipv4(bytes, ntohs(in->sin_port));
    }
    if (found->ai_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(found->ai_addr);
        std::array<uint8_t, 16> bytes{};
        std::memcpy(bytes.data(), &in6->sin6_addr, 16);
        return webrtc::SocketAddress::ipv6(bytes, ntohs(in6->sin6_port));
    }
    return fail(std::string(no_address));
}

}  // namespace tandra::whip
