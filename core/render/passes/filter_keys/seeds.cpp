#include "render/passes/filter_keys/seeds.h"

#include <array>

#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {

uint64_t id_seed(const Uuid& id) {
    return siphash13(id.bytes);
}

uint64_t layer_seed(const Uuid& canvas, const Uuid& item, uint64_t layer) {
    std::array<uint8_t, 40> bytes{};
    for (size_t i = 0; i < 16; ++i) {
        bytes[i] = canvas.bytes[i];
        bytes[16 + i] = item.bytes[i];
    }
    for (size_t i = 0; i < 8; ++i) {
        bytes[32 + i] = static_cast<uint8_t>(layer >> (8 * i));
    }
    return siphash13(bytes);
}

}  // namespace tandra::render
