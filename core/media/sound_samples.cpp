#include "media/sound_samples.h"

#include <bit>

namespace tandra {

std::vector<float> bytes_to_samples(std::span<const uint8_t> bytes, size_t width) {
    std::vector<float> samples;
    if (width < 4) {
        return samples;
    }
    samples.reserve(bytes.size() / width);
    for (size_t at = 0; bytes.size() - at >= width; at += width) {
        const uint32_t bits = uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                              uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24;
        samples.push_back(std::bit_cast<float>(bits));
    }
    return samples;
}

}  // namespace tandra
