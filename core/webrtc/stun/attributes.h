#pragma once
// The values of the STUN attributes an ICE agent uses, read from and made into attribute bytes:
// XOR-MAPPED-ADDRESS, PRIORITY, ICE-CONTROLLING and ICE-CONTROLLED, ERROR-CODE and texts.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "webrtc/stun/message.h"
#include "webrtc/wire/socket_address.h"

namespace tandra::webrtc {

struct StunErrorCode {
    uint16_t code = 0;  // 300 to 699
    std::string reason;

    friend bool operator==(const StunErrorCode&, const StunErrorCode&) = default;
};

std::vector<uint8_t> xor_mapped_address_value(const SocketAddress& address,
                                              const TransactionId& transaction_id);
Result<SocketAddress> read_xor_mapped_address(std::span<const uint8_t> value,
                                              const TransactionId& transaction_id);

// PRIORITY (4 bytes) and the ICE role attributes' tie-breakers (8 bytes).
Result<uint32_t> read_u32_value(std::span<const uint8_t> value);
Result<uint64_t> read_u64_value(std::span<const uint8_t> value);

std::vector<uint8_t> error_code_value(const StunErrorCode& error);
Result<StunErrorCode> read_error_code(std::span<const uint8_t> value);

}  // namespace tandra::webrtc
