#include "chat/picture_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace tandra::chat {

namespace {
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (ascii_lower(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool ends_with_ascii_nocase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           starts_with_ascii_nocase(text.substr(text.size() - suffix.size()), suffix);
}

bool in_v4(const uint8_t* b, uint8_t a0, uint8_t a1, int prefix_bits) {
    uint32_t addr = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    uint32_t net = (uint32_t{a0} << 24) | (uint32_t{a1} << 16);
    uint32_t mask = prefix_bits == 0 ? 0 : ~uint32_t{0} << (32 - prefix_bits);
    return (addr & mask) == (net & mask);
}

bool public_v4(const uint8_t* b) {
    return !(in_v4(b, 0, 0, 8) ||       // this network
             in_v4(b, 10, 0, 8) ||      // private
             in_v4(b, 100, 64, 10) ||   // shared (carrier NAT)
             in_v4(b, 127, 0, 8) ||     // loopback
             in_v4(b, 169, 254, 16) ||  // link-local
             in_v4(b, 172, 16, 12) ||   // private
             in_v4(b, 192, 0, 24) ||    // protocol assignments (192.0.0.0/24)
             in_v4(b, 192, 168, 16) ||  // private
             in_v4(b, 198, 18, 15) ||   // benchmarking
             in_v4(b, 224, 0, 4) ||     // multicast
             in_v4(b, 240, 0, 4));      // reserved, broadcast included
}
}  // namespace

std::optional<HostAddress> parse_host_address(std::string_view text) {
    if (text.empty() || text.size() > 63) {
        return std::nullopt;
    }
    char buf[64];
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    HostAddress out;
    if (inet_pton(AF_INET, buf, out.bytes.data()) == 1) {
        return out;
    }
    if (inet_pton(AF_INET6, buf, out.bytes.data()) == 1) {
        out.v6 = true;
        return out;
    }
    return std::nullopt;
}

bool is_public_address(const HostAddress& address) {
    const uint8_t* b = address.bytes.data();
    if (!address.v6) {
        return public_v4(b);
    }
    static constexpr uint8_t mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    static constexpr uint8_t nat64[12] = {0, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0};
    if (std::memcmp(b, mapped, 12) == 0 || std::memcmp(b, nat64, 12) == 0) {
        return public_v4(b + 12);
    }
    bool zero_head = std::all_of(b, b + 15, [](uint8_t v) { return v == 0; });
    if (zero_head && (b[15] == 0 || b[15] == 1)) {
        return false;  // unspecified, loopback
    }
    if (std::all_of(b, b + 12, [](uint8_t v) { return v == 0; })) {
        return false;  // the old IPv4-compatible form
    }
    if ((b[0] & 0xfe) == 0xfc) {
        return false;  // unique local
    }
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) {
        return false;  // link-local
    }
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0xc0) {
        return false;  // old site-local
    }
    if (b[0] == 0xff) {
        return false;  // multicast
    }
    return true;
}

std::expected<WebPictureAddress, std::string> check_web_picture_address(std::string_view address) {
    if (!starts_with_ascii_nocase(address, "https://")) {
        return std::unexpected("pictures are fetched only over https");
    }
    std::string_view rest = address.substr(8);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) {
        return std::unexpected("a picture address may not carry a user name");
    }
    WebPictureAddress out;
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::unexpected("the picture address has an unclosed host");
        }
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return std::unexpected("the picture address has a malformed host");
            }
            port = after.substr(1);
        }
    } else if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        return std::unexpected("the picture address has no host");
    }
    if (!port.empty()) {
        uint32_t value = 0;
        for (char c : port) {
            if (c < '0' || c > '9' || value > 65535) {
                return std::unexpected("the picture address has a malformed port");
            }
            value = value * 10 + static_cast<uint32_t>(c - '0');
        }
        if (value == 0 || value > 65535) {
            return std::unexpected("the picture address has a malformed port");
        }
        out.port = static_cast<uint16_t>(value);
    }
    for (char c : host) {
        out.host += ascii_lower(c);
    }
    if (out.host == "localhost" || ends_with_ascii_nocase(out.host, ".localhost")) {
        return std::unexpected("pictures are never fetched from this machine");
    }
    if (std::optional<HostAddress> literal = parse_host_address(out.host)) {
        if (!is_public_address(*literal)) {
            return std::unexpected("pictures are fetched only from public addresses");
        }
    }
    return out;
}

std::expected<void, std::string> check_resolved_addresses(std::span<const HostAddress> addresses) {
    if (addresses.empty()) {
        return std::unexpected("the picture's host has no address");
    }
    for (const HostAddress& a : addresses) {
        if (!is_public_address(a)) {
            return std::unexpected("pictures are fetched only from public addresses");
        }
    }
    return {};
}

bool names_image_file(std::string_view path) {
    for (std::string_view ext : {".png", ".apng", ".jpg", ".jpeg", ".gif", ".webp"}) {
        if (ends_with_ascii_nocase(path, ext) && path.size() > ext.size()) {
            return true;
        }
    }
    return false;
}

std::optional<std::string_view> local_picture_path(std::string_view address) {
    constexpr std::string_view prefix = "file://";
    if (!address.starts_with(prefix)) {
        return std::nullopt;
    }
    std::string_view path = address.substr(prefix.size());
    if (!names_image_file(path)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace tandra::chat
