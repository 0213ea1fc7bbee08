#include "webrtc/sdp/h264_level.h"

#include <array>

namespace tandra::webrtc {

namespace {

struct Level {
    uint8_t level_idc;
    uint64_t macroblocks_per_second;
    uint64_t macroblocks_per_frame;
};

constexpr std::array<Level, 8> levels{{
    {30, 40500, 1620},
    {31, 108000, 3600},
    {32, 216000, 5120},
    {40, 245760, 8192},
    {42, 522240, 8704},
    {50, 589824, 22080},
    {51, 983040, 36864},
    {52, 2073600, 36864},
}};

}  // namespace

uint8_t h264_level_for(uint32_t width, uint32_t height, uint32_t frames_per_second) {
    const uint64_t per_frame = ((uint64_t{width} + 15) / 16) * ((uint64_t{height} + 15) / 16);
    const uint64_t per_second = per_frame * (frames_per_second == 0 ? 1 : frames_per_second);
    size_t row = 0;
    while (row < levels.size() && levels[row].macroblocks_per_second < per_second) {
        ++row;
    }
    while (row < levels.size() && levels[row].macroblocks_per_frame < per_frame) {
        ++row;
    }
    return row < levels.size() ? levels[row].level_idc : 52;
}

}  // namespace tandra::webrtc
