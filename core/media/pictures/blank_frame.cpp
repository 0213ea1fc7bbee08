#include "media/pictures/blank_frame.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace tandra {

FramePtr blank_frame_like(const AVFrame& source, AVPixelFormat format) {
    FramePtr frame = new_frame();
    frame->format = format;
    frame->width = source.width;
    frame->height = source.height;
    if (av_frame_get_buffer(frame.get(), 32) < 0 || av_frame_copy_props(frame.get(), &source) < 0) {
        return nullptr;
    }
    return frame;
}

}  // namespace tandra
