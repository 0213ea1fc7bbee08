#pragma once
// Decoding GIF picture files: the first frame as a still for the picture readers, and every frame
// composed on the picture's canvas (transparency and each frame's disposal applied) for the
// animation reader.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "render/pictures/picture_workers.h"

namespace tandra::render {

// The memory every frame of one animation may take together; a file whose frames need more
// can't be played (it shows its first frame), however small the file itself.
inline constexpr uint64_t gif_frames_byte_limit = uint64_t{512} << 20;

struct GifFrames {
    std::vector<std::vector<uint8_t>> frames;  // RGBA, width x height x 4 bytes each
    std::vector<uint32_t> durations;           // ms
    uint32_t width = 0;
    uint32_t height = 0;
};

// The file begins "GIF87a" or "GIF89a".
bool gif_signature(const uint8_t* head, size_t size);

// Frames decoded one by one, the canvas at most `max_side` a side (checked from the header).
// `first_only`: stops after the first frame. The error names what went wrong.
Result<GifFrames> decode_gif_frames(const std::string& path, uint32_t max_side, bool first_only,
                                    uint64_t frames_byte_limit = gif_frames_byte_limit);

// The first frame; none when it can't be read.
std::optional<DecodedPicture> decode_gif_file(const std::string& path, uint32_t max_side);

}  // namespace tandra::render
