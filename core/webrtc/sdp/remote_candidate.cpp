#include "base/ascii.h"
#include "webrtc/sdp/remote_candidate.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "webrtc/sdp/text_fields.h"

namespace tandra::webrtc {

namespace {

using sdp_text::is_ice_char;
using sdp_text::number;

}  // namespace

Result<std::optional<RemoteCandidate>> read_remote_candidate(std::string_view value) {
    std::vector<std::string_view> parts;
    for (size_t start = 0; start <= value.size();) {
        const size_t space = std::min(value.find(' ', start), value.size());
        parts.push_back(value.substr(start, space - start));
        start = space + 1;
    }
    auto bad = [&](std::string_view why) {
        return fail(fmt::format("the candidate \"{}\" {}", value.substr(0, 120), why));
    };
    if (parts.size() < 8 || parts.size() % 2 != 0 ||
        std::ranges::any_of(parts, [](std::string_view p) { return p.empty(); })) {
        return bad(
            "isn't \"<foundation> <component> <transport> <priority> <address> <port> "
            "typ <type>\"");
    }
    if (parts[0].size() > 32 || !std::ranges::all_of(parts[0], is_ice_char)) {
        return bad("has a bad foundation");
    }
    const auto component = number<uint16_t>(parts[1]);
    if (!component || *component < 1 || *component > 256) {
        return bad("has a bad component");
    }
    const auto priority = number<uint32_t>(parts[3]);
    if (!priority || *priority == 0) {
        return bad("has a bad priority");
    }
    const auto port = number<uint16_t>(parts[5]);
    if (!port) {
        return bad("has a bad port");
    }
    if (parts[6] != "typ") {
        return bad("has no \"typ\"");
    }
    if (*component != 1 || !equal_ignoring_ascii_case(parts[2], "udp")) {
        return std::optional<RemoteCandidate>();
    }
    RemoteCandidate candidate;
    candidate.foundation = std::string(parts[0]);
    candidate.priority = *priority;
    candidate.type = std::string(parts[7]);
    const std::string address(parts[4]);
    std::array<uint8_t, 16> bytes{};
    if (inet_pton(AF_INET, address.c_str(), bytes.data()) == 1) {
        candidate.address = SocketAddress::ipv4({bytes[0], bytes[1], bytes[2], bytes[3]}, *port);
    } else if (inet_pton(AF_INET6, address.c_str(), bytes.data()) == 1) {
        candidate.address = SocketAddress::ipv6(bytes, *port);
    } else {
        return std::optional<RemoteCandidate>();  // a host name (mDNS and the like)
    }
    if (*port == 0) {
        return bad("has port 0");
    }
    return std::optional<RemoteCandidate>(std::move(candidate));
}

}  // namespace tandra::webrtc
