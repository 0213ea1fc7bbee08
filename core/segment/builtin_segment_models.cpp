// The model files built into the program, one per network choice. Their weights are data that
// this repository does not hold; until they are added every entry is empty, and background
// removal takes its road without a network.

#include "segment/segment_network_cache.h"

namespace tandra::segmentation {

std::span<const uint8_t> builtin_segment_model(bool large, bool landscape) {
    // Indexed by large x 2 + landscape. The forms each file must have: small square 1 x 256 x
    // 256 x 3 (channels last) to 1 x 256 x 256 x 1; small wide 1 x 144 x 256 x 3 to 1 x 144 x 256
    // x 1; large square 1 x 3 x 256 x 256 (channels first) to a two-class softmax 1 x 2 x 256 x
    // 256; large wide 1 x 3 x 144 x 256 to 1 x 2 x 144 x 256.
    static constexpr std::array<std::span<const uint8_t>, 4> files{};
    return files[(large ? 2 : 0) + (landscape ? 1 : 0)];
}

}  // namespace tandra::segmentation
