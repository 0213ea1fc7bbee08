#pragma once
// Decoding PNG picture files into 8-bit RGBA: a still (the file's default image), and every frame
// of an animated PNG for the animation reader. The system's libpng has no animation interface, so
// the animation's chunks are read here: each frame's data is wrapped as a PNG of its own for
// libpng, then laid on the picture's canvas with the frame's blend and disposal.

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "render/images/picture_reads/decode_budget.h"
#include "render/images/picture_reads/picture_frames.h"
#include "render/images/pictures/decoded_picture.h"

namespace tandra::render {

// The file begins with the eight bytes of the PNG signature.
bool png_signature(const uint8_t* head, size_t size);

// None when the file can't be read or decoded, or is larger than `max_side` on a side; the size
// is checked, and `allow` asked, from the header before any pixel memory is taken.
std::optional<DecodedPicture> decode_png_still(const std::string& path, uint32_t max_side,
                                               const DecodeAllowance& allow = {});

// An animation control chunk comes before the image data.
bool png_animated(const std::string& path);

// Every frame of an animated PNG composed on the canvas; a still PNG gives its one frame.
// `first_only`: stops after the first. Frames needing more than `byte_limit` together, frames
// reaching outside the canvas and chunks out of order are refused. With a `sink` the frames go to
// it and only their delays are kept (the limit is then the sink's to keep).
Result<PictureFrames> decode_png_frames(const std::string& path, uint32_t max_side, bool first_only,
                                        uint64_t byte_limit = frames_byte_limit,
                                        const DecodeAllowance& allow = {},
                                        const FrameSink& sink = {});

}  // namespace tandra::render
