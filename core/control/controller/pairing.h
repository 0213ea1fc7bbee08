#pragma once
// The small operations the remote-control server calls while it runs: the computer's own address
// on the home network, the pairing link drawn as a QR matrix, and a typed pairing code checked
// against the one on show. None keeps state of its own.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tandra::control {

using Ipv4Address = std::array<uint8_t, 4>;
using Ipv6Address = std::array<uint8_t, 16>;
using IpAddress = std::variant<Ipv4Address, Ipv6Address>;

struct UdpTarget {
    Ipv4Address address;
    uint16_t port = 0;
};

// 192.0.2.1 lies in a block reserved for documentation, so no real host answers there; port 9
// is the discard port.
inline constexpr UdpTarget home_route_target{{192, 0, 2, 1}, 9};

// The local address the system would use to reach `target`, learned by connecting a UDP socket
// (which sends nothing) and reading its own address; none on every failure and for an
// unspecified or loopback address.
std::optional<IpAddress> home_network_address(const UdpTarget& target = home_route_target);

// None for 0.0.0.0, 127.x.x.x, :: and ::1; the address otherwise.
std::optional<IpAddress> home_address_of(const IpAddress& local);

std::string ip_address_text(const IpAddress& address);

struct QrMatrix {
    // Modules per side: 17 + 4 × version.
    uint32_t width = 0;
    // Row by row from the top, "1" dark and "0" light, no quiet zone.
    std::string modules;
};

// The text as a full-size QR symbol at error correction M, in the smallest version that holds
// it. Fails "data too long" beyond what version 40 holds.
std::expected<QrMatrix, std::string> pairing_qr_matrix(std::string_view text);

// The typed text keeps only its ASCII letters (upper-cased) and digits; it matches when that
// equals the stored code. Every byte of equal-length texts is compared, so the time taken
// depends on the length alone.
bool pairing_code_matches(std::string_view stored, std::string_view typed);

}  // namespace tandra::control
