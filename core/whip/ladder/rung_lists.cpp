#include "whip/ladder/rung_lists.h"

#include <fmt/format.h>

namespace tandra::whip {

std::vector<std::string> rung_labels(std::span<const Rung> rungs) {
    std::vector<std::string> labels;
    labels.reserve(rungs.size());
    for (const Rung& rung : rungs) {
        labels.push_back(fmt::format("{}x{}@{}", rung.width, rung.height, rung.fps));
    }
    return labels;
}

std::vector<uint32_t> rung_bitrates(std::optional<uint32_t> leading, std::span<const Rung> rungs) {
    const size_t first = leading ? 1 : 0;
    std::vector<uint32_t> rates(first + rungs.size());
    if (leading) {
        rates[0] = *leading;
    }
    for (size_t i = 0; i < rungs.size(); ++i) {
        rates[first + i] = rungs[i].kbps;
    }
    return rates;
}

}  // namespace tandra::whip
