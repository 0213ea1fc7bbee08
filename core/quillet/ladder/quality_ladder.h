#pragma once
// The renditions a Quillet stream carries of the program picture, largest first: the canvas's own
// size, then 1080, 720 and 480 lines where the canvas is taller than that, cut to the most rungs
// wanted. "automatic" takes every rung's bitrate from a fixed table; "custom" sets the top rung's
// and scales the lower rungs in proportion.
//
//   build_quality_ladder(1920, 1080, 60, 4, std::nullopt)
//     -> 1080p60 1920x1080 8000, 720p 1280x720 4500, 480p 852x480 1500

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandra::quillet {

struct QualityRung {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;
    uint32_t kbps = 0;
    friend bool operator==(const QualityRung&, const QualityRung&) = default;
};

inline constexpr uint32_t min_top_kbps = 1000;
inline constexpr uint32_t max_top_kbps = 12000;
inline constexpr uint32_t lower_rung_floor_kbps = 300;
inline constexpr uint32_t most_quality_rungs = 4;

// A custom top-rung bitrate kept within 1000 to 12000 kb/s.
uint32_t clamp_top_kbps(uint32_t kbps);

// The table's bitrate of a w × h rendition at `fps` whole frames a second.
uint32_t table_kbps(uint32_t width, uint32_t height, uint32_t fps);

// `width` and `height` already even; `fps` whole frames a second; `most_rungs` 0 counts as 1;
// `custom_kbps` none: automatic. Never empty.
std::vector<QualityRung> build_quality_ladder(uint32_t width, uint32_t height, uint32_t fps,
                                              uint32_t most_rungs,
                                              std::optional<uint32_t> custom_kbps);

// "720p 1280x720 4500 kb/s" per rung, joined by ", ".
std::string ladder_summary(const std::vector<QualityRung>& ladder);

// Whole frames a second of a frame rate (a denominator of 0 counts as 1).
uint32_t whole_fps(uint32_t num, uint32_t den);

}  // namespace tandra::quillet
