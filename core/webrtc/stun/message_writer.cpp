#include "webrtc/stun/message_writer.h"

#include <string>

#include "base/fatal.h"
#include "webrtc/stun/integrity.h"
#include "webrtc/wire/byte_writer.h"

namespace tandra::webrtc {

StunWriter::StunWriter(uint16_t method, StunClass message_class,
                       const TransactionId& transaction_id)
    : transaction_id_(transaction_id) {
    bytes_.reserve(128);
    put_u16(bytes_, stun_message_type(method, message_class));
    put_u16(bytes_, 0);
    put_u32(bytes_, stun_magic_cookie);
    put_bytes(bytes_, transaction_id);
}

StunWriter& StunWriter::attribute(uint16_t type, std::span<const uint8_t> value) {
    if (value.size() > 0xFFFF) {
        fatal("a STUN attribute of more than 65535 bytes");
    }
    put_u16(bytes_, type);
    put_u16(bytes_, static_cast<uint16_t>(value.size()));
    put_bytes(bytes_, value);
    bytes_.resize((bytes_.size() + 3) & ~size_t{3}, 0);
    set_length(bytes_.size() - stun_header_size);
    return *this;
}

StunWriter& StunWriter::text(uint16_t type, std::string_view value) {
    return attribute(type, {reinterpret_cast<const uint8_t*>(value.data()), value.size()});
}

StunWriter& StunWriter::u32(uint16_t type, uint32_t value) {
    std::vector<uint8_t> bytes;
    put_u32(bytes, value);
    return attribute(type, bytes);
}

StunWriter& StunWriter::u64(uint16_t type, uint64_t value) {
    std::vector<uint8_t> bytes;
    put_u64(bytes, value);
    return attribute(type, bytes);
}

StunWriter& StunWriter::flag(uint16_t type) {
    return attribute(type, {});
}

StunWriter& StunWriter::xor_mapped_address(const SocketAddress& address) {
    return attribute(stun_attribute::xor_mapped_address,
                     xor_mapped_address_value(address, transaction_id_));
}

StunWriter& StunWriter::error_code(const StunErrorCode& error) {
    return attribute(stun_attribute::error_code, error_code_value(error));
}

StunWriter& StunWriter::message_integrity(std::span<const uint8_t> key) {
    // The length covers the attribute being added, before its value is known.
    set_length(bytes_.size() + 24 - stun_header_size);
    const auto digest = hmac_sha1(key, bytes_);
    return attribute(stun_attribute::message_integrity, digest);
}

StunWriter& StunWriter::fingerprint() {
    set_length(bytes_.size() + 8 - stun_header_size);
    std::vector<uint8_t> value;
    put_u32(value, crc32(bytes_) ^ 0x5354554Eu);
    return attribute(stun_attribute::fingerprint, value);
}

std::vector<uint8_t> StunWriter::take() {
    return std::move(bytes_);
}

void StunWriter::set_length(size_t attributes_size) {
    if (attributes_size > 0xFFFF) {
        fatal("a STUN message of more than 65535 bytes of attributes");
    }
    store_u16(bytes_, 2, static_cast<uint16_t>(attributes_size));
}

}  // namespace tandra::webrtc
