#include "audio/filters/filter_chain.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace tandra::audio {

FilterChain build_no_filters(const std::vector<FilterEntry>&, const std::vector<FilterEntry>&,
                             bool) {
    return {};
}

void run_filter_checked(RuntimeFilter& filter, std::span<float, block_samples> block,
                        bool mono_input, const Block* sidechain) {
    filter.process(block, mono_input, sidechain);
    // A sample is not finite when its exponent bits are all ones. Every sample is looked at,
    // with no early way out, so that the loop runs several samples at a time.
    uint32_t not_finite = 0;
    for (const float sample : block) {
        not_finite |= (std::bit_cast<uint32_t>(sample) & 0x7f800000u) == 0x7f800000u;
    }
    if (not_finite != 0) {
        filter.reset();
        std::fill(block.begin(), block.end(), 0.0f);
    }
}

}  // namespace tandra::audio
