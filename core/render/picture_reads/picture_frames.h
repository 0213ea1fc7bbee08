#pragma once
// Every frame of an animated picture file, each composed on the picture's canvas, and the memory
// they may take together.

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace tandra::render {

// A file whose frames need more can't be played (it shows its first frame), however small the
// file itself.
inline constexpr uint64_t frames_byte_limit = uint64_t{384} << 20;

// Why an animation past the limit isn't played, and what plays it.
inline std::string frames_over_limit_text(uint64_t byte_limit) {
    return fmt::format(
        "its frames take more than {} MB decoded; a Media source plays it without holding them all",
        byte_limit >> 20);
}

struct PictureFrames {
    std::vector<std::vector<uint8_t>> frames;  // RGBA, width x height x 4 bytes each
    std::vector<uint32_t> durations;           // ms
    uint32_t width = 0;
    uint32_t height = 0;
};

}  // namespace tandra::render
