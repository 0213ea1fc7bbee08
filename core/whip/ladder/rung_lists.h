#pragma once
// The small lists the publisher keeps of its ladder: each rung's label for the one-line
// summary, the bitrates of the encodes, and one flag per layer for the sink status. Each reads a
// borrowed sequence, changes nothing and allocates its result once, at the size it needs.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "whip/ladder/rungs.h"

namespace tandra::whip {

// "1920x1080@60" for each rung, in rung order.
std::vector<std::string> rung_labels(std::span<const Rung> rungs);

// `leading` when given, then each rung's bitrate in rung order.
std::vector<uint32_t> rung_bitrates(std::optional<uint32_t> leading, std::span<const Rung> rungs);

// The one-byte flag of each layer's record, in record order.
template <typename Layer>
std::vector<uint8_t> layer_flag_list(std::span<const Layer> layers, uint8_t Layer::*flag) {
    std::vector<uint8_t> flags(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        flags[i] = layers[i].*flag;
    }
    return flags;
}

}  // namespace tandra::whip
