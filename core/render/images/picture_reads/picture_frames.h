#pragma once
// Every frame of an animated picture file, each composed on the picture's canvas, and the memory
// they may take together.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/error.h"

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

// Takes each composed frame as the decoder yields it, in order, instead of the decoder keeping
// them all at the size decoded: the animation reader scales and counts frames one by one. An
// error stops the decode with that error.
using FrameSink = std::function<Result<void>(std::vector<uint8_t> rgba, uint32_t width,
                                             uint32_t height, uint32_t delay_ms)>;

// The frame kept in `out`, or handed to `sink` when there is one.
inline Result<void> keep_frame(PictureFrames& out, const FrameSink& sink, std::vector<uint8_t> rgba,
                               uint32_t delay_ms) {
    if (sink) {
        out.durations.push_back(delay_ms);  // counts the frames handed over
        return sink(std::move(rgba), out.width, out.height, delay_ms);
    }
    out.frames.push_back(std::move(rgba));
    out.durations.push_back(delay_ms);
    return {};
}

// A decoder's failure while reading frame `number` (counted from 1).
inline std::unexpected<Error> frame_error(size_t number, const std::string& why) {
    return fail(fmt::format("frame {}: {}", number, why));
}

}  // namespace tandra::render
