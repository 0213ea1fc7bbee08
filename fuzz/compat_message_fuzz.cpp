// Reads arbitrary bytes as one MessagePack frame of the compatibility port. A frame is read whole
// or refused; what is read writes back to bytes that read as the same value and that write again
// to the same bytes, so the writer's shortest forms are the reader's only reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "control/compat/msgpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra::control::compat;
    auto value = msgpack_decode(std::span(data, size));
    if (!value) {
        if (value.error().empty()) {
            std::abort();
        }
        return 0;
    }
    const std::vector<uint8_t> written = msgpack_encode(*value);
    auto again = msgpack_decode(written);
    if (!again || !(*again == *value) || msgpack_encode(*again) != written) {
        std::abort();
    }
    return 0;
}
