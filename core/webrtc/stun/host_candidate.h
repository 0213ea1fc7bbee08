#pragma once
// The one kind of local candidate this agent gathers: a UDP host candidate at the address the
// socket is bound to (RFC 8445 5.1.1.1), with its priority and the SDP attribute that offers it
// (RFC 8839 5.1). An address no peer could send to is refused.

#include <cstdint>
#include <string>

#include "base/error.h"
#include "webrtc/wire/socket_address.h"

namespace tandra::webrtc {

struct HostCandidate {
    std::string foundation;
    uint8_t component = 1;
    SocketAddress address;
    uint32_t priority = 0;

    friend bool operator==(const HostCandidate&, const HostCandidate&) = default;
};

// Refuses port 0, the unspecified addresses, and multicast and broadcast addresses.
Result<HostCandidate> host_candidate(const SocketAddress& local, uint16_t local_preference = 65535);

// "candidate:<foundation> 1 udp <priority> <address> <port> typ host" (no "a=").
std::string candidate_attribute(const HostCandidate& candidate);

}  // namespace tandra::webrtc
