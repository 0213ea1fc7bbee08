#include "clock/windows/present_settings.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tandra::clock {

PresentViewRecord clamped_view(PresentViewRecord view) {
    if (view.mode > 3) {
        view.mode = 0;
    }
    return view;
}

std::optional<PresentPictureCopy> copy_present_picture(const uint8_t* pixels, uint32_t width,
                                                       uint32_t height, uint64_t stride) {
    const uint64_t row = uint64_t{width} * 4;
    if (pixels == nullptr || width == 0 || height == 0 || stride < row ||
        uint64_t{height} > std::numeric_limits<size_t>::max() / row) {
        return std::nullopt;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>(row * height);
    for (uint64_t y = 0; y < height; ++y) {
        std::memcpy(bytes->data() + y * row, pixels + y * stride, row);
    }
    return PresentPictureCopy{width, height, std::move(bytes)};
}

PresentTargetSettings& settings_for(PresentSettingsMap& map, uint32_t surface) {
    const auto found =
        std::ranges::find(map, surface, &std::pair<uint32_t, PresentTargetSettings>::first);
    if (found != map.end()) {
        return found->second;
    }
    return map.emplace_back(surface, PresentTargetSettings{}).second;
}

}  // namespace tandra::clock
