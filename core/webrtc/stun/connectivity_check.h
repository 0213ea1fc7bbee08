#pragma once
// The ICE connectivity checks of a controlling agent (RFC 8445): the binding request it sends
// (USERNAME "remote:local", PRIORITY, ICE-CONTROLLING, USE-CANDIDATE when nominating, signed
// with the remote password, with FINGERPRINT), and the checks the peer sends it, verified and
// answered with the local password.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "webrtc/stun/message.h"
#include "webrtc/wire/socket_address.h"

namespace tandra::webrtc {

struct IceCredentials {
    std::string local_ufrag;
    std::string local_password;
    std::string remote_ufrag;
    std::string remote_password;
};

struct OutgoingCheck {
    TransactionId transaction_id{};
    uint32_t priority = 0;     // of the candidate the peer would learn from this check
    uint64_t tie_breaker = 0;  // the agent's, the same for every check
    bool nominate = false;     // USE-CANDIDATE
};

// RFC 8445 5.1.2.1: 2^24 type preference + 2^8 local preference + (256 - component).
uint32_t candidate_priority(uint8_t type_preference, uint16_t local_preference,
                            uint8_t component_id);
inline constexpr uint8_t host_type_preference = 126;
inline constexpr uint8_t peer_reflexive_type_preference = 110;

std::vector<uint8_t> write_connectivity_check(const OutgoingCheck& check,
                                              const IceCredentials& credentials);

// A check the peer sent: its USERNAME must be "local:remote" and its MESSAGE-INTEGRITY match the
// local password; a FINGERPRINT present must match.
struct IncomingCheck {
    TransactionId transaction_id{};
    uint32_t priority = 0;
    bool nominated = false;
    // The peer claims the controlling role too (a role conflict for this agent).
    bool peer_controlling = false;
    uint64_t peer_tie_breaker = 0;
};

Result<IncomingCheck> read_connectivity_check(std::span<const uint8_t> datagram,
                                              const StunMessage& message,
                                              const IceCredentials& credentials);

// The answer to a peer's check: XOR-MAPPED-ADDRESS of where it came from, signed with the local
// password, with FINGERPRINT.
std::vector<uint8_t> write_check_success(const TransactionId& transaction_id,
                                         const SocketAddress& source,
                                         const IceCredentials& credentials);
// An error answer (487 "Role Conflict", 400 "Bad Request"), signed likewise.
std::vector<uint8_t> write_check_error(const TransactionId& transaction_id, uint16_t code,
                                       std::string reason, const IceCredentials& credentials);

}  // namespace tandra::webrtc
