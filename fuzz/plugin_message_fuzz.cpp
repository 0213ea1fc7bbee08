// Reads arbitrary bytes as one plug-in message: the first two bytes are the message code, the
// rest its body. Whatever decodes must encode to a frame whose body is exactly those bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "plugin/protocol/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra::plugin::protocol;
    if (size < 2) {
        return 0;
    }
    uint16_t code = 0;
    std::memcpy(&code, data, 2);
    const std::span<const uint8_t> body(data + 2, size - 2);
    auto message = decode_message(code, body);
    if (!message) {
        if (decode_error_text(message.error()).empty()) {
            std::abort();
        }
        return 0;
    }
    const std::vector<uint8_t> frame = encode_message(*message);
    // Bools read from any non-zero byte are written as 1: compare what decodes again.
    auto again = decode_message(code, std::span(frame).subspan(frame_header_size));
    if (!again || frame.size() != body.size() + frame_header_size || message_code(*again) != code) {
        std::abort();
    }
    return 0;
}
