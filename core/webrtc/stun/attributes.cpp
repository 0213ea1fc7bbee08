#include "webrtc/stun/attributes.h"

#include <fmt/format.h>

#include "webrtc/wire/byte_reader.h"
#include "webrtc/wire/byte_writer.h"

namespace tandra::webrtc {

namespace {

// The bytes XOR-MAPPED-ADDRESS mixes into an address: the magic cookie, then for IPv6 the
// transaction id.
std::array<uint8_t, 16> address_mask(const TransactionId& transaction_id) {
    std::array<uint8_t, 16> mask{};
    mask[0] = static_cast<uint8_t>(stun_magic_cookie >> 24);
    mask[1] = static_cast<uint8_t>(stun_magic_cookie >> 16);
    mask[2] = static_cast<uint8_t>(stun_magic_cookie >> 8);
    mask[3] = static_cast<uint8_t>(stun_magic_cookie);
    std::copy(transaction_id.begin(), transaction_id.end(), mask.begin() + 4);
    return mask;
}

}  // namespace

std::vector<uint8_t> xor_mapped_address_value(const SocketAddress& address,
                                              const TransactionId& transaction_id) {
    std::vector<uint8_t> value;
    put_u8(value, 0);
    put_u8(value, address.family == SocketAddress::Family::ipv4 ? 1 : 2);
    put_u16(value, static_cast<uint16_t>(address.port ^ (stun_magic_cookie >> 16)));
    const auto mask = address_mask(transaction_id);
    for (size_t i = 0; i < address.address_size(); ++i) {
        put_u8(value, address.address[i] ^ mask[i]);
    }
    return value;
}

Result<SocketAddress> read_xor_mapped_address(std::span<const uint8_t> value,
                                              const TransactionId& transaction_id) {
    ByteReader reader(value);
    reader.skip(1);
    const auto family = reader.u8();
    const auto port = reader.u16();
    if (!family || !port) {
        return fail("XOR-MAPPED-ADDRESS is shorter than its 4-byte start");
    }
    SocketAddress address;
    if (*family == 1) {
        address.family = SocketAddress::Family::ipv4;
    } else if (*family == 2) {
        address.family = SocketAddress::Family::ipv6;
    } else {
        return fail(fmt::format("XOR-MAPPED-ADDRESS has the unknown address family {}", *family));
    }
    if (reader.remaining() != address.address_size()) {
        return fail(fmt::format("XOR-MAPPED-ADDRESS of an IPv{} address has {} address bytes",
                                *family == 1 ? 4 : 6, reader.remaining()));
    }
    address.port = static_cast<uint16_t>(*port ^ (stun_magic_cookie >> 16));
    const auto mask = address_mask(transaction_id);
    for (size_t i = 0; i < address.address_size(); ++i) {
        address.address[i] = *reader.u8() ^ mask[i];
    }
    return address;
}

Result<uint32_t> read_u32_value(std::span<const uint8_t> value) {
    if (value.size() != 4) {
        return fail(fmt::format("STUN attribute should hold 4 bytes, not {}", value.size()));
    }
    return *ByteReader(value).u32();
}

Result<uint64_t> read_u64_value(std::span<const uint8_t> value) {
    if (value.size() != 8) {
        return fail(fmt::format("STUN attribute should hold 8 bytes, not {}", value.size()));
    }
    return *ByteReader(value).u64();
}

std::vector<uint8_t> error_code_value(const StunErrorCode& error) {
    std::vector<uint8_t> value;
    put_u16(value, 0);
    put_u8(value, static_cast<uint8_t>(error.code / 100));
    put_u8(value, static_cast<uint8_t>(error.code % 100));
    value.insert(value.end(), error.reason.begin(), error.reason.end());
    return value;
}

Result<StunErrorCode> read_error_code(std::span<const uint8_t> value) {
    if (value.size() < 4) {
        return fail("ERROR-CODE is shorter than its 4-byte start");
    }
    const unsigned hundreds = value[2] & 0x07;
    const unsigned rest = value[3];
    if (hundreds < 3 || hundreds > 6 || rest > 99) {
        return fail(fmt::format("ERROR-CODE holds the impossible code {}", hundreds * 100 + rest));
    }
    return StunErrorCode{static_cast<uint16_t>(hundreds * 100 + rest),
                         std::string(value.begin() + 4, value.end())};
}

}  // namespace tandra::webrtc
