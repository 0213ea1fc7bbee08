#include "webrtc/stun/connectivity_check.h"

#include <string_view>

#include "webrtc/stun/attributes.h"
#include "webrtc/stun/integrity.h"
#include "webrtc/stun/message_writer.h"

namespace tandra::webrtc {

uint32_t candidate_priority(uint8_t type_preference, uint16_t local_preference,
                            uint8_t component_id) {
    return (uint32_t{type_preference} << 24) | (uint32_t{local_preference} << 8) |
           (256u - component_id);
}

std::vector<uint8_t> write_connectivity_check(const OutgoingCheck& check,
                                              const IceCredentials& credentials) {
    StunWriter writer(stun_binding, StunClass::request, check.transaction_id);
    writer.text(stun_attribute::username, credentials.remote_ufrag + ":" + credentials.local_ufrag);
    writer.u32(stun_attribute::priority, check.priority);
    writer.u64(stun_attribute::ice_controlling, check.tie_breaker);
    if (check.nominate) {
        writer.flag(stun_attribute::use_candidate);
    }
    writer.message_integrity(short_term_key(credentials.remote_password));
    writer.fingerprint();
    return std::move(writer).take();
}

Result<IncomingCheck> read_connectivity_check(std::span<const uint8_t> datagram,
                                              const StunMessage& message,
                                              const IceCredentials& credentials) {
    if (message.method != stun_binding || message.message_class != StunClass::request) {
        return fail("STUN message is not a binding request");
    }
    if (message.find(stun_attribute::fingerprint) != nullptr) {
        TRY(check_fingerprint(datagram, message));
    }
    const StunAttribute* username = message.find(stun_attribute::username);
    if (username == nullptr) {
        return fail("connectivity check has no USERNAME");
    }
    const std::string expected = credentials.local_ufrag + ":" + credentials.remote_ufrag;
    if (std::string_view(reinterpret_cast<const char*>(username->value.data()),
                         username->value.size()) != expected) {
        return fail("connectivity check is for another username");
    }
    TRY(check_message_integrity(datagram, message, short_term_key(credentials.local_password)));

    IncomingCheck check;
    check.transaction_id = message.transaction_id;
    const StunAttribute* priority = message.find(stun_attribute::priority);
    if (priority == nullptr) {
        return fail("connectivity check has no PRIORITY");
    }
    check.priority = TRY(read_u32_value(priority->value));
    check.nominated = message.find(stun_attribute::use_candidate) != nullptr;
    if (const StunAttribute* controlling = message.find(stun_attribute::ice_controlling)) {
        check.peer_controlling = true;
        check.peer_tie_breaker = TRY(read_u64_value(controlling->value));
    }
    return check;
}

std::vector<uint8_t> write_check_success(const TransactionId& transaction_id,
                                         const SocketAddress& source,
                                         const IceCredentials& credentials) {
    StunWriter writer(stun_binding, StunClass::success, transaction_id);
    writer.xor_mapped_address(source);
    writer.message_integrity(short_term_key(credentials.local_password));
    writer.fingerprint();
    return std::move(writer).take();
}

std::vector<uint8_t> write_check_error(const TransactionId& transaction_id, uint16_t code,
                                       std::string reason, const IceCredentials& credentials) {
    StunWriter writer(stun_binding, StunClass::error, transaction_id);
    writer.error_code(StunErrorCode{code, std::move(reason)});
    writer.message_integrity(short_term_key(credentials.local_password));
    writer.fingerprint();
    return std::move(writer).take();
}

}  // namespace tandra::webrtc
