#pragma once
// A candidate of the peer, read from an "a=candidate:" value (RFC 8839 5.1). The agent only
// checks UDP candidates of component 1 at an IP address; others are read and set aside.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "webrtc/wire/socket_address.h"

namespace tandra::webrtc {

struct RemoteCandidate {
    std::string foundation;
    uint32_t priority = 0;
    SocketAddress address;
    std::string type;  // "host", "srflx", "prflx", "relay", ...

    friend bool operator==(const RemoteCandidate&, const RemoteCandidate&) = default;
};

// The value after "candidate:" is checked field by field; a candidate that is well formed but of
// another transport or component, or at a host name, gives no candidate.
Result<std::optional<RemoteCandidate>> read_remote_candidate(std::string_view value);

}  // namespace tandra::webrtc
