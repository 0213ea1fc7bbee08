#include "webrtc/stun/message.h"

#include <fmt/format.h>

#include "webrtc/wire/byte_reader.h"

namespace tandra::webrtc {

const StunAttribute* StunMessage::find(uint16_t type) const {
    for (const StunAttribute& attribute : attributes) {
        if (attribute.type == type) {
            return &attribute;
        }
    }
    return nullptr;
}

uint16_t stun_message_type(uint16_t method, StunClass message_class) {
    const auto c = static_cast<uint16_t>(message_class);
    return static_cast<uint16_t>((method & 0x000F) | ((method & 0x0070) << 1) |
                                 ((method & 0x0F80) << 2) | ((c & 1) << 4) | ((c & 2) << 7));
}

bool looks_like_stun(std::span<const uint8_t> datagram) {
    if (datagram.size() < stun_header_size || datagram[0] > 3) {
        return false;
    }
    ByteReader reader(datagram.subspan(4, 4));
    return reader.u32() == stun_magic_cookie;
}

Result<StunMessage> read_stun_message(std::span<const uint8_t> datagram) {
    if (datagram.size() < stun_header_size) {
        return fail(fmt::format("STUN message of {} bytes is shorter than its 20-byte header",
                                datagram.size()));
    }
    ByteReader reader(datagram);
    const uint16_t type = *reader.u16();
    const uint16_t length = *reader.u16();
    const uint32_t cookie = *reader.u32();
    if ((type & 0xC000) != 0) {
        return fail("STUN message type has its top two bits set");
    }
    if (cookie != stun_magic_cookie) {
        return fail("STUN message lacks the magic cookie");
    }
    if (length % 4 != 0) {
        return fail(fmt::format("STUN message length {} is not a multiple of 4", length));
    }
    if (stun_header_size + length != datagram.size()) {
        return fail(fmt::format("STUN message says {} bytes of attributes but the datagram has {}",
                                length, datagram.size() - stun_header_size));
    }

    StunMessage message;
    message.method =
        static_cast<uint16_t>((type & 0x000F) | ((type >> 1) & 0x0070) | ((type >> 2) & 0x0F80));
    message.message_class = static_cast<StunClass>(((type >> 4) & 1) | ((type >> 7) & 2));
    const auto id = *reader.take(message.transaction_id.size());
    std::copy(id.begin(), id.end(), message.transaction_id.begin());

    bool after_integrity = false;
    bool after_fingerprint = false;
    while (!reader.at_end()) {
        const size_t offset = reader.position();
        const auto attribute_type = reader.u16();
        const auto attribute_length = reader.u16();
        if (!attribute_type || !attribute_length) {
            return fail(fmt::format("STUN attribute header at byte {} is cut short", offset));
        }
        const size_t padded = (size_t{*attribute_length} + 3) & ~size_t{3};
        if (reader.remaining() < padded) {
            return fail(
                fmt::format("STUN attribute 0x{:04x} of {} bytes runs past the end of the message",
                            *attribute_type, *attribute_length));
        }
        const auto value = *reader.take(*attribute_length);
        reader.skip(padded - *attribute_length);
        if (after_fingerprint) {
            return fail("STUN message has an attribute after FINGERPRINT");
        }
        if (*attribute_type == stun_attribute::fingerprint) {
            after_fingerprint = true;
        } else if (after_integrity) {
            continue;
        }
        if (*attribute_type == stun_attribute::message_integrity) {
            after_integrity = true;
        }
        message.attributes.push_back(StunAttribute{
            *attribute_type, std::vector<uint8_t>(value.begin(), value.end()), offset});
    }
    return message;
}

}  // namespace tandra::webrtc
