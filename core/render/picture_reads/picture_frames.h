#pragma once
// Every frame of an animated picture file, each composed on the picture's canvas, and the memory
// they may take together.

#include <cstdint>
#include <vector>

namespace tandra::render {

// A file whose frames need more can't be played (it shows its first frame), however small the
// file itself.
inline constexpr uint64_t frames_byte_limit = uint64_t{512} << 20;

struct PictureFrames {
    std::vector<std::vector<uint8_t>> frames;  // RGBA, width x height x 4 bytes each
    std::vector<uint32_t> durations;           // ms
    uint32_t width = 0;
    uint32_t height = 0;
};

}  // namespace tandra::render
