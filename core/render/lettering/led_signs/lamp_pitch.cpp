#include "render/lettering/led_signs/lamp_pitch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tandra::render {
namespace {

bool picture_fits(std::span<const uint8_t> rgba, uint32_t width, uint32_t height) {
    return width > 0 && height > 0 &&
           rgba.size() / 4 / width >= height;  // divided first: no product to overflow
}

bool inked(std::span<const uint8_t> rgba, uint32_t width, uint32_t x, uint32_t y) {
    return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] >= 128;
}

constexpr uint32_t no_gap = std::numeric_limits<uint32_t>::max();

}  // namespace

uint32_t ink_height(std::span<const uint8_t> rgba, uint32_t width, uint32_t height) {
    if (!picture_fits(rgba, width, height)) {
        return 0;
    }
    std::optional<uint32_t> first;
    uint32_t last = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (inked(rgba, width, x, y)) {
                first = first.value_or(y);
                last = y;
                break;
            }
        }
    }
    return first ? last - *first + 1 : 0;
}

std::optional<float> stroke_width_p10(std::span<const uint8_t> rgba, uint32_t width,
                                      uint32_t height) {
    if (!picture_fits(rgba, width, height)) {
        return std::nullopt;
    }
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint32_t> across(count, 0);
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t x = 0;
        while (x < width) {
            if (!inked(rgba, width, x, y)) {
                ++x;
                continue;
            }
            uint32_t end = x;
            while (end < width && inked(rgba, width, end, y)) {
                ++end;
            }
            for (uint32_t i = x; i < end; ++i) {
                across[static_cast<size_t>(y) * width + i] = end - x;
            }
            x = end;
        }
    }
    std::vector<uint32_t> values;
    for (uint32_t x = 0; x < width; ++x) {
        uint32_t y = 0;
        while (y < height) {
            if (!inked(rgba, width, x, y)) {
                ++y;
                continue;
            }
            uint32_t end = y;
            while (end < height && inked(rgba, width, x, end)) {
                ++end;
            }
            for (uint32_t i = y; i < end; ++i) {
                values.push_back(std::min(end - y, across[static_cast<size_t>(i) * width + x]));
            }
            y = end;
        }
    }
    if (values.empty()) {
        return std::nullopt;
    }
    std::ranges::sort(values);
    return static_cast<float>(values[values.size() / 10]);
}

std::vector<uint32_t> gap_widths(std::span<const uint8_t> rgba, uint32_t width, uint32_t height) {
    if (!picture_fits(rgba, width, height)) {
        return {};
    }
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint32_t> across(count, no_gap);
    std::vector<uint32_t> down(count, no_gap);
    // Runs of clear pixels with ink on both ends, along one line of `length` pixels.
    auto enclosed_runs = [](uint32_t length, auto is_ink, auto mark) {
        uint32_t i = 0;
        while (i < length) {
            if (is_ink(i)) {
                ++i;
                continue;
            }
            uint32_t end = i;
            while (end < length && !is_ink(end)) {
                ++end;
            }
            if (i > 0 && end < length) {
                for (uint32_t k = i; k < end; ++k) {
                    mark(k, end - i);
                }
            }
            i = end;
        }
    };
    for (uint32_t y = 0; y < height; ++y) {
        enclosed_runs(
            width, [&](uint32_t x) { return inked(rgba, width, x, y); },
            [&](uint32_t x, uint32_t run) { across[static_cast<size_t>(y) * width + x] = run; });
    }
    for (uint32_t x = 0; x < width; ++x) {
        enclosed_runs(
            height, [&](uint32_t y) { return inked(rgba, width, x, y); },
            [&](uint32_t y, uint32_t run) { down[static_cast<size_t>(y) * width + x] = run; });
    }
    std::vector<uint32_t> gaps;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t shorter = std::min(across[i], down[i]);
        if (shorter != no_gap) {
            gaps.push_back(shorter);
        }
    }
    std::ranges::sort(gaps);
    return gaps;
}

GlyphMetrics glyph_metrics_of(const ProbePicture& seaox, const ProbePicture& x) {
    GlyphMetrics metrics;
    if (const uint32_t tall = ink_height(x.rgba, x.width, x.height); tall != 0) {
        metrics.x_height = tall;
    }
    if (auto stroke = stroke_width_p10(seaox.rgba, seaox.width, seaox.height)) {
        metrics.stroke = *stroke;
    }
    if (auto gaps = gap_widths(seaox.rgba, seaox.width, seaox.height); !gaps.empty()) {
        metrics.gap = gaps[gaps.size() / 10];
    }
    return metrics;
}

float pitch_from_metrics(const GlyphMetrics& metrics, uint32_t size_tenths) {
    const double px = size_tenths / 10.0;
    double pitch = metrics.x_height && *metrics.x_height > 0 ? *metrics.x_height / 7 : 0.075 * px;
    if (metrics.stroke && *metrics.stroke > 0) {
        pitch = std::min(pitch, *metrics.stroke);
    }
    if (metrics.gap && *metrics.gap > 0) {
        pitch = std::min(pitch, *metrics.gap / 2);
    }
    return static_cast<float>(std::min(256.0, std::max({2.0, pitch, px / 48})));
}

size_t AutoPitchCache::KeyHash::operator()(const AutoPitchKey& key) const {
    size_t h = std::hash<std::string>{}(key.family);
    for (uint64_t part :
         {uint64_t{key.weight}, uint64_t{key.size_tenths}, uint64_t{key.gdi_sizing}}) {
        h ^= std::hash<uint64_t>{}(part) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h;
}

float AutoPitchCache::pitch(const AutoPitchKey& key) {
    {
        std::lock_guard guard(lock_);
        if (auto found = pitches_.find(key); found != pitches_.end()) {
            return found->second;
        }
    }
    const float pitch =
        pitch_from_metrics(measure_ ? measure_(key) : GlyphMetrics{}, key.size_tenths);
    std::lock_guard guard(lock_);
    if (pitches_.size() > auto_pitch_cache_limit) {
        pitches_.clear();
    }
    pitches_.insert_or_assign(key, pitch);
    return pitch;
}

size_t AutoPitchCache::size() const {
    std::lock_guard guard(lock_);
    return pitches_.size();
}

}  // namespace tandra::render
