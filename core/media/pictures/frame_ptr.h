#pragma once
// An owned FFmpeg frame, freed with av_frame_free when dropped.

#include <memory>

struct AVFrame;

namespace tandra {

struct FrameFree {
    void operator()(AVFrame* frame) const;
};

using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// A new empty frame; fatal when memory runs out.
FramePtr new_frame();

}  // namespace tandra
