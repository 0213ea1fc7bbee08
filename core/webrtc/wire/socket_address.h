#pragma once
// An IPv4 or IPv6 address with a port, as a plain value (no system types), so the stack can
// name where a datagram came from or goes to without doing any input or output itself.

#include <array>
#include <cstdint>
#include <string>

namespace tandra::webrtc {

struct SocketAddress {
    enum class Family : uint8_t { ipv4, ipv6 };

    Family family = Family::ipv4;
    // The first 4 bytes for IPv4, all 16 for IPv6, in network order.
    std::array<uint8_t, 16> address{};
    uint16_t port = 0;

    static SocketAddress ipv4(std::array<uint8_t, 4> bytes, uint16_t port);
    static SocketAddress ipv6(std::array<uint8_t, 16> bytes, uint16_t port);

    size_t address_size() const { return family == Family::ipv4 ? 4 : 16; }

    // "192.0.2.1:32853" or "[2001:db8::1]:32853".
    std::string to_text() const;
    // The address alone: "192.0.2.1" or "2001:db8::1".
    std::string address_text() const;

    friend bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

}  // namespace tandra::webrtc
