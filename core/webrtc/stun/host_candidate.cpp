#include "webrtc/stun/host_candidate.h"

#include <algorithm>

#include <fmt/format.h>

#include "webrtc/stun/connectivity_check.h"
#include "webrtc/stun/integrity.h"

namespace tandra::webrtc {

Result<HostCandidate> host_candidate(const SocketAddress& local, uint16_t local_preference) {
    if (local.port == 0) {
        return fail(fmt::format("a host candidate needs a port, not {}", local.to_text()));
    }
    const auto bytes = std::span(local.address).first(local.address_size());
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; })) {
        return fail(fmt::format("a host candidate cannot be the unspecified address {}",
                                local.address_text()));
    }
    const bool multicast =
        local.family == SocketAddress::Family::ipv4
            ? (bytes[0] & 0xF0) == 0xE0 ||
                  std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; })
            : bytes[0] == 0xFF;
    if (multicast) {
        return fail(fmt::format("a host candidate cannot be the multicast or broadcast address {}",
                                local.address_text()));
    }
    HostCandidate candidate;
    // Candidates of one type and base share a foundation; this agent has one base per address.
    const std::string base = "host " + local.address_text();
    candidate.foundation =
        fmt::format("{}", crc32({reinterpret_cast<const uint8_t*>(base.data()), base.size()}));
    candidate.address = local;
    candidate.priority = candidate_priority(host_type_preference, local_preference, 1);
    return candidate;
}

std::string candidate_attribute(const HostCandidate& candidate) {
    return fmt::format("candidate:{} {} udp {} {} {} typ host", candidate.foundation,
                       candidate.component, candidate.priority, candidate.address.address_text(),
                       candidate.address.port);
}

}  // namespace tandra::webrtc
