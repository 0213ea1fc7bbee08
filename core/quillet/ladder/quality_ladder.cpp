#include "quillet/ladder/quality_ladder.h"

#include <algorithm>
#include <array>

namespace tandra::quillet {

uint32_t clamp_top_kbps(uint32_t kbps) { return std::clamp(kbps, min_top_kbps, max_top_kbps); }

uint32_t table_kbps(uint32_t width, uint32_t height, uint32_t fps) {
    const uint32_t short_side = std::min(width, height);
    const uint32_t long_side = std::max(width, height);
    const bool high_rate = fps >= 50;
    if (long_side > 2559 || short_side > 1439) {
        return 12000;
    }
    if (short_side >= 1080) {
        return high_rate ? 8000 : 4500;
    }
    if (short_side >= 720) {
        return high_rate ? 4500 : 2500;
    }
    if (short_side >= 480) {
        return high_rate ? 1500 : 1000;
    }
    return 600;
}

std::vector<QualityRung> build_quality_ladder(uint32_t width, uint32_t height, uint32_t fps,
                                              uint32_t most_rungs,
                                              std::optional<uint32_t> custom_kbps) {
    const uint32_t short_side = std::min(width, height);
    const uint32_t long_side = std::max(width, height);
    std::vector<QualityRung> ladder;
    std::string top_name = std::to_string(short_side) + "p";
    if (fps >= 50) {
        top_name += std::to_string(fps);
    }
    ladder.push_back({std::move(top_name), width, height, fps, table_kbps(width, height, fps)});
    for (const uint32_t k : std::array<uint32_t, 3>{1080, 720, 480}) {
        if (short_side <= k) {
            continue;
        }
        uint32_t scaled = static_cast<uint32_t>(uint64_t{long_side} * k / short_side);
        scaled &= ~uint32_t{1};
        const bool portrait = width < height;
        const uint32_t w = portrait ? k : scaled;
        const uint32_t h = portrait ? scaled : k;
        ladder.push_back({std::to_string(k) + "p", w, h, fps, table_kbps(w, h, fps)});
    }
    const size_t keep = std::clamp<uint32_t>(most_rungs, 1, most_quality_rungs);
    if (ladder.size() > keep) {
        ladder.resize(keep);
    }
    if (custom_kbps) {
        const uint64_t top = clamp_top_kbps(*custom_kbps);
        const uint64_t table_top = ladder.front().kbps == 0 ? 1 : ladder.front().kbps;
        for (size_t i = 1; i < ladder.size(); ++i) {
            uint64_t e = (top * ladder[i].kbps + table_top / 2) / table_top;
            e = (e + 25) / 50 * 50;
            ladder[i].kbps = e < lower_rung_floor_kbps ? lower_rung_floor_kbps
                             : e > top                ? static_cast<uint32_t>(top)
                                                      : static_cast<uint32_t>(e);
        }
        ladder.front().kbps = static_cast<uint32_t>(top);
    }
    return ladder;
}

std::string ladder_summary(const std::vector<QualityRung>& ladder) {
    std::string text;
    for (const QualityRung& rung : ladder) {
        if (!text.empty()) {
            text += ", ";
        }
        text += rung.name + " " + std::to_string(rung.width) + "x" + std::to_string(rung.height) +
                " " + std::to_string(rung.kbps) + " kb/s";
    }
    return text;
}

uint32_t whole_fps(uint32_t num, uint32_t den) { return num / (den == 0 ? 1 : den); }

}  // namespace tandra::quillet
