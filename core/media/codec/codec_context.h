#pragma once
// An owned FFmpeg codec context, freed with avcodec_free_context when dropped.

#include <memory>

struct AVCodecContext;

namespace tandra {

struct CodecContextFree {
    void operator()(AVCodecContext* context) const;
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;

}  // namespace tandra
