#pragma once
// The planes layout of an 8-bit pixel format, and whether a frame's planes hold it.

#include <cstdint>
#include <optional>

#include "media/pictures/planes_picture.h"

namespace tandra {

struct LayoutOf {
    PlanesLayout layout;
    bool half_width;
    bool half_height;
};

// NV12, YUYV422, UYVY422, YUV(J)420P/422P/444P and YUVA420P/422P/444P; none for any other.
std::optional<LayoutOf> eight_bit_layout(int format);

// Both sides within the limits and even where the chroma is halved, and every plane of the
// layout holding its rows of `sample` bytes a sample: each line stride above 0 and at least a
// row, every row inside the frame's buffers.
bool frame_fits(const AVFrame& frame, const LayoutOf& of, int64_t sample);

// The picture of the frame in that layout, its RGBA cell empty.
PlanesPictureRef picture_of(FramePtr frame, const LayoutOf& of);

}  // namespace tandra
