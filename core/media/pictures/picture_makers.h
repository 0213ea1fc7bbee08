#pragma once
// Decoded pictures made from FFmpeg frames. Each maker gives nothing for a frame whose pixel
// format has no layout here, whose size is zero, past the size limits or odd where the chroma is
// halved, or whose planes are shorter than their rows need; the caller then converts the frame to
// packed RGBA itself.

#include "media/pictures/decoded_picture.h"

namespace tandra {

// Takes a new reference to the frame's buffers. P010 frames are first narrowed to 8-bit NV12.
DecodedPictureRef make_decoded_picture(const AVFrame& frame);

// Like `make_decoded_picture`, but a picture that would share the frame's buffers gets a copy of
// its samples and properties instead, so the frame's pool gets its buffers back at once.
DecodedPictureRef make_decoded_picture_copied(const AVFrame& frame);

// Little-endian planar YUV and YUVA of 9, 10, 12 or 16 bits are narrowed to 8 bits (rounded,
// clamped), in bands of rows on up to 8 threads for pictures of 230400 pixels or more; every
// other frame goes to `make_decoded_picture`.
DecodedPictureRef make_decoded_picture_8bit(const AVFrame& frame);

// For an NV12 picture, a three-plane 4:2:0 copy of it; for any other picture, or when the copy
// cannot be made, none, and the picture's own frame serves.
FramePtr planar_copy_for_scaling(const DecodedPicture& picture);

}  // namespace tandra
