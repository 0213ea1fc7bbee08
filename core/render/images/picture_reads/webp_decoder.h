#pragma once
// Decoding WebP picture files into 8-bit RGBA: a still, the first frame of an animated one, and
// every frame of an animated one for the animation reader.

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "render/images/picture_reads/decode_budget.h"
#include "render/images/picture_reads/picture_frames.h"
#include "render/images/pictures/decoded_picture.h"

namespace tandra::render {

// None when the file can't be read, is not a WebP the library decodes, or is larger than
// `max_side` on a side (checked from the header before any pixel memory is taken).
// `allow` is asked the size before any pixel memory is taken.
std::optional<DecodedPicture> decode_webp_file(const std::string& path, uint32_t max_side,
                                               const DecodeAllowance& allow = {});

// Every frame of an animated WebP, composed by the library; a still WebP gives its one frame.
// `first_only`: stops after the first. Frames needing more than `byte_limit` together are refused
// before any is decoded. With a `sink` the frames go to it and only their delays are kept (the
// limit is then the sink's to keep).
Result<PictureFrames> decode_webp_frames(const std::string& path, uint32_t max_side,
                                         bool first_only, uint64_t byte_limit = frames_byte_limit,
                                         const DecodeAllowance& allow = {},
                                         const FrameSink& sink = {});

// The file begins as a WebP does: "RIFF", four bytes, "WEBP".
bool webp_signature(const uint8_t* head, size_t size);

}  // namespace tandra::render
