#pragma once
// A new frame to convert a picture into.

#include "media/pictures/frame_ptr.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace tandra {

// A frame of `format` at the source's width and height, its buffers aligned to 32 bytes and the
// source's properties copied; none when FFmpeg refuses either.
FramePtr blank_frame_like(const AVFrame& source, AVPixelFormat format);

}  // namespace tandra
