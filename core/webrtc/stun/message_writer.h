#pragma once
// Builds one STUN message: the header, attributes in the order added (each padded to 4 bytes
// with zeros), then optionally MESSAGE-INTEGRITY and FINGERPRINT, which must come last and in
// that order.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "webrtc/stun/attributes.h"
#include "webrtc/stun/message.h"

namespace tandra::webrtc {

class StunWriter {
  public:
    StunWriter(uint16_t method, StunClass message_class, const TransactionId& transaction_id);

    // A value longer than 65535 bytes is a programming error.
    StunWriter& attribute(uint16_t type, std::span<const uint8_t> value);
    StunWriter& text(uint16_t type, std::string_view value);
    StunWriter& u32(uint16_t type, uint32_t value);
    StunWriter& u64(uint16_t type, uint64_t value);
    StunWriter& flag(uint16_t type);  // an attribute without a value (USE-CANDIDATE)
    StunWriter& xor_mapped_address(const SocketAddress& address);
    StunWriter& error_code(const StunErrorCode& error);

    StunWriter& message_integrity(std::span<const uint8_t> key);
    StunWriter& fingerprint();

    // The message; the writer is left empty.
    std::vector<uint8_t> take();

  private:
    void set_length(size_t attributes_size);

    TransactionId transaction_id_;
    std::vector<uint8_t> bytes_;
};

}  // namespace tandra::webrtc
