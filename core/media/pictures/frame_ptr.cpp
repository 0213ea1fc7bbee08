#include "media/pictures/frame_ptr.h"

extern "C" {
#include <libavutil/frame.h>
}

#include "base/fatal.h"

namespace tandra {

void FrameFree::operator()(AVFrame* frame) const { av_frame_free(&frame); }

FramePtr new_frame() {
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) {
        fatal("out of memory for a video frame");
    }
    return FramePtr(frame);
}

}  // namespace tandra
