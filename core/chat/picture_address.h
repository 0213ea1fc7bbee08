#pragma once
// Which picture addresses named by chat data (avatars, badges, emotes, card icons, alert
// pictures) may be fetched or read. Strangers choose these addresses, so a web picture comes only
// over https from a public address, checked again on every address the host name resolves to, and
// within fixed caps; a local picture is read only when it names an image file, its path taken as
// written (never URL-decoded).

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tandra::chat {

// Caps on one fetch.
inline constexpr uint64_t picture_fetch_max_bytes = 16ull << 20;
inline constexpr uint32_t picture_fetch_max_ms = 10000;
inline constexpr uint32_t picture_max_frames = 512;
inline constexpr uint64_t picture_max_decoded_bytes = 256ull << 20;

struct WebPictureAddress {
    std::string host;  // lower-case; an IPv6 literal without its brackets
    uint16_t port = 443;
};

// Either four bytes (IPv4) or sixteen (IPv6), in network order.
struct HostAddress {
    bool v6 = false;
    std::array<uint8_t, 16> bytes{};
};

// An https address with a host and no user part; an address literal must be public. The error
// is a text for the log.
std::expected<WebPictureAddress, std::string> check_web_picture_address(std::string_view address);

// An IPv4 or IPv6 literal (dotted quad, or the usual IPv6 forms without brackets).
std::optional<HostAddress> parse_host_address(std::string_view text);

// False for loopback, private, shared, link-local, unspecified, multicast, broadcast and reserved
// ranges, and for IPv6 forms that carry such an IPv4 address (mapped, NAT64).
bool is_public_address(const HostAddress& address);

// What the host resolved to: at least one address and every one public, so that no answer can
// point the fetch at the studio's own machine or network.
std::expected<void, std::string> check_resolved_addresses(std::span<const HostAddress> addresses);

// The path of a "file://" address that names an image file (.png, .apng, .jpg, .jpeg, .gif,
// .webp in any letter case), exactly as written after the prefix; nothing otherwise.
std::optional<std::string_view> local_picture_path(std::string_view address);

bool names_image_file(std::string_view path);

}  // namespace tandra::chat
