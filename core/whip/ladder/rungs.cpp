#include "whip/ladder/rungs.h"

#include <algorithm>
#include <array>

#include "whip/ladder/encoder_kind.h"

namespace tandra::whip {

uint32_t lower_rung_fps(uint32_t fps) {
    if (fps < 46)
        return fps;
    for (uint32_t k = (fps + 29) / 30;; ++k) {
        const uint32_t q = fps / k;
        if (q <= 14)
            return fps;
        if (fps % k == 0)
            return q;
    }
}

uint32_t rung_kbps(uint32_t height, uint32_t fps) {
    const bool fast = fps >= 46;
    if (height >= 2160)
        return fast ? 20000 : 15000;
    if (height >= 1440)
        return fast ? 10000 : 8000;
    if (height >= 1080)
        return fast ? 6000 : 4500;
    if (height >= 720)
        return fast ? 4000 : 2500;
    if (height >= 480)
        return 1000;
    return 600;
}

double rung_cost(const Rung& rung) {
    return static_cast<double>(rung.width) * static_cast<double>(rung.height) *
           static_cast<double>(rung.fps);
}

double rung_units(const Rung& rung) {
    return rung_cost(rung) / pixels_per_unit;
}

std::vector<Rung> build_rungs(uint32_t width, uint32_t height, uint32_t fps) {
    width &= ~1u;
    height &= ~1u;
    if (width == 0 || height == 0) {
        width = 1280;
        height = 720;
    }
    if (fps == 0)
        fps = 30;
    const bool portrait = height > width;
    const uint32_t short_side = std::min(width, height);
    const uint32_t long_side = std::max(width, height);
    const double ratio = static_cast<double>(long_side) / static_cast<double>(short_side);

    std::vector<uint32_t> candidates{short_side};
    for (const uint32_t standard : std::array<uint32_t, 4>{2160, 1440, 1080, 720}) {
        if (standard < short_side && standard >= 720 &&
            static_cast<uint64_t>(standard) * 100 <= static_cast<uint64_t>(short_side) * 85) {
            candidates.push_back(standard);
        }
    }
    if (candidates.size() > 3)
        candidates.resize(3);

    std::vector<Rung> rungs;
    for (size_t j = 0; j < candidates.size(); ++j) {
        const uint32_t h = candidates[j];
        const uint32_t rung_fps = j == 0 ? fps : lower_rung_fps(fps);
        const double x = std::clamp(ratio * static_cast<double>(h) + 0.5, 0.0, 4294967295.0);
        const auto along = static_cast<uint32_t>(x);
        Rung rung;
        if (portrait) {
            rung.width = h & ~3u;
            rung.height = along & ~1u;
        } else {
            rung.width = along & ~3u;
            rung.height = h & ~1u;
        }
        rung.fps = rung_fps;
        rung.kbps = rung_kbps(h, rung_fps);
        rungs.push_back(rung);
    }
    return rungs;
}

}  // namespace tandra::whip
