#pragma once
// Decoding GIF picture files: the first frame as a still for the picture readers, and every frame
// composed on the picture's canvas (transparency and each frame's disposal applied) for the
// animation reader.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "render/images/picture_reads/decode_budget.h"
#include "render/images/picture_reads/picture_frames.h"
#include "render/images/pictures/decoded_picture.h"

namespace tandra::render {

// The file begins "GIF87a" or "GIF89a".
bool gif_signature(const uint8_t* head, size_t size);

// Frames decoded one by one, the canvas at most `max_side` a side (checked from the header).
// `first_only`: stops after the first frame. `allow` is asked the canvas size before any pixel
// memory is taken. The error names what went wrong, and which frame when reading one failed.
// With a `sink` the frames go to it and only their delays are kept (`byte_limit` is then the
// sink's to keep).
Result<PictureFrames> decode_gif_frames(const std::string& path, uint32_t max_side, bool first_only,
                                        uint64_t byte_limit = frames_byte_limit,
                                        const DecodeAllowance& allow = {},
                                        const FrameSink& sink = {});

// The first frame; none when it can't be read.
std::optional<DecodedPicture> decode_gif_file(const std::string& path, uint32_t max_side,
                                              const DecodeAllowance& allow = {});

}  // namespace tandra::render
