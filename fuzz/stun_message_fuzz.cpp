// Reads arbitrary bytes as a STUN message. Whatever reads must survive every check and attribute
// reader, and written again (its attributes in order, without the two checks) must read back to
// the same attributes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "webrtc/stun/attributes.h"
#include "webrtc/stun/connectivity_check.h"
#include "webrtc/stun/integrity.h"
#include "webrtc/stun/message.h"
#include "webrtc/stun/message_writer.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra::webrtc;
    const std::span<const uint8_t> datagram(data, size);
    auto message = read_stun_message(datagram);
    if (!message) {
        require(!message.error().message.empty());
        return 0;
    }
    // Methods above 0xFF are STUN but not what a WebRTC peer multiplexes on its socket.
    require(looks_like_stun(datagram) == (datagram[0] <= 3));
    (void)check_message_integrity(datagram, *message, short_term_key("VOkJxbRl1RmTxUk/WvJxBt"));
    (void)check_fingerprint(datagram, *message);
    const IceCredentials credentials{"evtj", "VOkJxbRl1RmTxUk/WvJxBt", "h6vY", "remote"};
    (void)read_connectivity_check(datagram, *message, credentials);

    StunWriter writer(message->method, message->message_class, message->transaction_id);
    size_t kept = 0;
    for (const StunAttribute& attribute : message->attributes) {
        switch (attribute.type) {
            case stun_attribute::xor_mapped_address:
                (void)read_xor_mapped_address(attribute.value, message->transaction_id);
                break;
            case stun_attribute::priority:
                (void)read_u32_value(attribute.value);
                break;
            case stun_attribute::ice_controlled:
            case stun_attribute::ice_controlling:
                (void)read_u64_value(attribute.value);
                break;
            case stun_attribute::error_code:
                (void)read_error_code(attribute.value);
                break;
            default:
                break;
        }
        if (attribute.type != stun_attribute::message_integrity &&
            attribute.type != stun_attribute::fingerprint) {
            writer.attribute(attribute.type, attribute.value);
            ++kept;
        }
    }
    const auto bytes = writer.take();
    auto again = read_stun_message(bytes);
    require(again.has_value());
    require(again->method == message->method && again->message_class == message->message_class);
    require(again->attributes.size() == kept);
    size_t index = 0;
    for (const StunAttribute& attribute : message->attributes) {
        if (attribute.type != stun_attribute::message_integrity &&
            attribute.type != stun_attribute::fingerprint) {
            require(again->attributes[index].type == attribute.type);
            require(again->attributes[index].value == attribute.value);
            ++index;
        }
    }
    return 0;
}
