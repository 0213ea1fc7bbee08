#include "audio/filters/filter_chain.h"

#include <algorithm>
#include <cmath>

namespace tandra::audio {

FilterChain build_no_filters(const std::vector<FilterEntry>&, const std::vector<FilterEntry>&,
                             bool) {
    return {};
}

void run_filter_checked(RuntimeFilter& filter, std::span<float, block_samples> block,
                        bool mono_input, const Block* sidechain) {
    filter.process(block, mono_input, sidechain);
    const bool finite =
        std::all_of(block.begin(), block.end(), [](float sample) { return std::isfinite(sample); });
    if (!finite) {
        filter.reset();
        std::fill(block.begin(), block.end(), 0.0f);
    }
}

}  // namespace tandra::audio
