#include "plugin/manager/tables/transport_codes.h"

namespace tandra::plugin::manager {
namespace {
// Studio number -> protocol number; the swap of 1 and 3 is its own inverse.
constexpr uint8_t swapped[4] = {0, 3, 2, 1};
}  // namespace

uint8_t protocol_transport_code(uint8_t studio_code) {
    return studio_code < 4 ? swapped[studio_code] : studio_code;
}

uint8_t studio_transport_code(uint8_t protocol_code) {
    return protocol_code < 4 ? swapped[protocol_code] : protocol_code;
}

uint32_t protocol_transport_bits(uint32_t studio_bits) {
    uint32_t out = 0;
    for (uint8_t code = 0; code < 4; ++code) {
        if (studio_bits & (1u << code)) {
            out |= 1u << swapped[code];
        }
    }
    return out;
}

uint32_t studio_transport_bits(uint32_t protocol_bits) {
    return protocol_transport_bits(protocol_bits);
}

}  // namespace tandra::plugin::manager
