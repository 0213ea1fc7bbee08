#pragma once
// Owners of the FFmpeg objects an encode keeps: each frees its object when it ends.

#include <memory>

struct AVCodecContext;
struct AVFrame;
struct SwsContext;

namespace tandra::output {

struct CodecContextFree {
    void operator()(AVCodecContext* context) const;
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;

struct FrameFree {
    void operator()(AVFrame* frame) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

struct ScalerFree {
    void operator()(SwsContext* scaler) const;
};
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFree>;

}  // namespace tandra::output
