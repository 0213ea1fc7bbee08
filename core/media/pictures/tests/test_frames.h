#pragma once
// Frames with buffers of their own, filled with a test pattern.

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/frame_ptr.h"

namespace tandra {

inline FramePtr test_frame(AVPixelFormat format, int width, int height, uint8_t fill = 0x80) {
    FramePtr frame = new_frame();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 32) < 0) {
        return nullptr;
    }
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->buf[plane] != nullptr; ++plane) {
        std::fill_n(frame->buf[plane]->data, frame->buf[plane]->size, fill);
    }
    return frame;
}

}  // namespace tandra
