#pragma once
// The software encoder's stream described to the muxers as FFmpeg codec parameters. FFmpeg 5.1's
// parameters have no frame rate, so it travels beside them.

#include <cstdint>
#include <memory>

struct AVCodecParameters;

namespace tandra {

struct X264Encoder;

struct CodecParametersFree {
    void operator()(AVCodecParameters* parameters) const;
};
using CodecParametersPtr = std::unique_ptr<AVCodecParameters, CodecParametersFree>;

struct X264CodecParameters {
    CodecParametersPtr parameters;  // null only when FFmpeg has no memory
    uint32_t frame_rate_num = 0;
    uint32_t frame_rate_den = 1;
};

X264CodecParameters x264_codec_parameters(const X264Encoder& encoder);

}  // namespace tandra
