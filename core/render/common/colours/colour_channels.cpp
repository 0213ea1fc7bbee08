#include "render/common/colours/colour_channels.h"

namespace tandra::render {

std::vector<float> colour_channel(std::span<const std::array<float, 3>> colours, size_t channel) {
    std::vector<float> out;
    if (channel > 2) {
        return out;  // no such channel
    }
    out.reserve(colours.size());
    for (const std::array<float, 3>& colour : colours) {
        out.push_back(colour[channel]);
    }
    return out;
}

}  // namespace tandra::render
