#pragma once
// Addresses of a push connection's two ends: an IP address (a card's address a connection is bound
// to) and a socket address (the server reached, with its port).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::output::stream {

struct IpAddress {
    bool v6 = false;
    std::array<uint8_t, 16> bytes{};  // IPv4 in the first four
    friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

struct SocketAddress {
    IpAddress ip;
    uint16_t port = 0;
    friend bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

// "192.0.2.1" or "2001:db8::1" (the standard text forms).
std::string ip_text(const IpAddress& address);
// "192.0.2.1:1935" or "[2001:db8::1]:1935".
std::string socket_text(const SocketAddress& address);

// An IPv4 address in dotted form, else an IPv6 address in any standard form.
std::optional<IpAddress> parse_ip(std::string_view text);

}  // namespace tandra::output::stream
