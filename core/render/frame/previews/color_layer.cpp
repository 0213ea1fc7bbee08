#include "render/frame/previews/color_layer.h"

#include <utility>

namespace tandra::render::previews {

Uuid time_ordered_id(uint64_t unix_ms, std::mt19937_64& random) {
    Uuid id;
    for (int i = 0; i < 6; ++i) {
        id.bytes[i] = static_cast<uint8_t>(unix_ms >> (8 * (5 - i)));
    }
    const uint64_t a = random();
    const uint64_t b = random();
    for (int i = 6; i < 8; ++i) {
        id.bytes[i] = static_cast<uint8_t>(a >> (8 * (i - 6)));
    }
    for (int i = 8; i < 16; ++i) {
        id.bytes[i] = static_cast<uint8_t>(b >> (8 * (i - 8)));
    }
    id.bytes[6] = static_cast<uint8_t>((id.bytes[6] & 0x0F) | 0x70);  // version 7
    id.bytes[8] = static_cast<uint8_t>((id.bytes[8] & 0x3F) | 0x80);  // variant 10
    return id;
}

void push_color_layer(std::vector<ColorLayerRecord>& layers, std::string name,
                      std::array<float, 2> size, std::array<float, 3> rgb, uint64_t unix_ms,
                      std::mt19937_64& random) {
    ColorLayerRecord layer;
    layer.id = time_ordered_id(unix_ms, random);
    layer.name = std::move(name);
    layer.size = size;
    layer.color = {rgb[0], rgb[1], rgb[2], 1.0f};
    layers.push_back(std::move(layer));
}

}  // namespace tandra::render::previews
