#include "chat/owncast/owncast_address.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "base/ascii.h"

namespace tandra::chat {

namespace {

bool own_network_v4(const std::array<uint8_t, 4>& a) {
    return a[0] == 127 ||                           // loopback
           a[0] == 10 ||                            // private
           (a[0] == 172 && (a[1] & 0xF0) == 16) ||  // private
           (a[0] == 192 && a[1] == 168) ||          // private
           (a[0] == 169 && a[1] == 254);            // link-local
}

}  // namespace

bool own_network_host(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty() || host.size() > 64) {
        return false;
    }
    if (ascii_lowered(host) == "localhost") {
        return true;
    }
    // A link-local IPv6 address may name its interface after "%".
    const std::string text(host.substr(0, std::min(host.find('%'), host.size())));
    std::array<uint8_t, 4> v4{};
    if (inet_pton(AF_INET, text.c_str(), v4.data()) == 1) {
        return own_network_v4(v4);
    }
    std::array<uint8_t, 16> v6{};
    if (inet_pton(AF_INET6, text.c_str(), v6.data()) != 1) {
        return false;
    }
    static constexpr std::array<uint8_t, 16> loopback{0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr std::array<uint8_t, 12> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (v6 == loopback) {
        return true;
    }
    if (std::memcmp(v6.data(), mapped.data(), mapped.size()) == 0) {
        return own_network_v4({v6[12], v6[13], v6[14], v6[15]});
    }
    return (v6[0] & 0xFE) == 0xFC ||                   // unique local, fc00::/7
           (v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80);  // link-local, fe80::/10
}

std::string web_address_host(std::string_view address) {
    const size_t scheme = address.find("://");
    std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
    rest = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest.remove_prefix(at + 1);
    }
    if (rest.starts_with('[')) {
        const size_t close = rest.find(']');
        return ascii_lowered(close == std::string_view::npos ? rest : rest.substr(0, close + 1));
    }
    return ascii_lowered(rest.substr(0, std::min(rest.find(':'), rest.size())));
}

std::optional<std::string_view> owncast_address_refusal(std::string_view address) {
    if (address.starts_with("https://")) {
        return std::nullopt;
    }
    if (!address.starts_with("http://")) {
        return owncast_needs_web_scheme;
    }
    if (!own_network_host(web_address_host(address))) {
        return owncast_needs_https;
    }
    return std::nullopt;
}

}  // namespace tandra::chat
