#pragma once
// The picture converters of an encode: the renderer's RGBA to NV12 in BT.709's limited range,
// NV12 at full size to a rung's size, and the frames they write into.

#include <cstdint>

#include "base/error.h"
#include "output/ffmpeg_owners/ffmpeg_owners.h"

namespace tandra::output {

// Bilinear; full-range RGBA in, BT.709 limited-range NV12 out.
Result<ScalerPtr> rgba_to_nv12_converter(uint32_t width, uint32_t height);
// Bilinear, NV12 to NV12.
Result<ScalerPtr> nv12_scaler(uint32_t width, uint32_t height, uint32_t to_width,
                              uint32_t to_height);
// A frame of the size and format (an AVPixelFormat) with its buffer, rows aligned to 32 bytes.
Result<FramePtr> picture_frame(uint32_t width, uint32_t height, int format);

}  // namespace tandra::output
