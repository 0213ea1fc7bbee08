#pragma once
// Opening one H.264 encoder: a hardware encoder through FFmpeg, or the software encoder as the
// tandra-x264 program. Sizes and rates are those of the encode; the encoder takes NV12 pictures.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"
#include "output/encoder_choice/encode_card.h"
#include "output/ffmpeg_owners/ffmpeg_owners.h"
#include "output/x264/x264_codec_parameters.h"
#include "output/x264/x264_encoder.h"
#include "output/x264/x264_options.h"

struct AVBufferRef;
struct AVCodec;
struct AVCodecContext;

namespace tandra::output {

// An opened encoder; dropping it closes the encoder.
using H264Encoder = std::variant<CodecContextPtr, X264Encoder>;

using EncoderOptions = std::vector<std::pair<std::string, std::string>>;

// "profile" "main" first, then the encoder's own entries in order.
EncoderOptions h264_encoder_options(std::string_view encoder, bool low_latency);

// The frames the encoder is opened for.
struct H264Shape {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_num = 30;
    uint32_t fps_den = 1;
    uint32_t kbps = 0;
    uint32_t keyint_seconds = 2;
    bool low_latency = false;
};

// fps_num * max(keyint, 1) / max(fps_den, 1), at least 1.
uint32_t gop_frames(const H264Shape& shape);

// Opens an encoder FFmpeg has already found. `frames` is given when pictures arrive as card
// surfaces; without it a card is bound with `bind_encoder_card`. A size or rate of 0, or one
// above FFmpeg's int, fails with "no encoder opens at {w}x{h} and {num}/{den} frames per second";
// a frame-rate denominator of 0 counts as 1. On a failure nothing is left open.
Result<CodecContextPtr> open_ffmpeg_h264_encoder(const AVCodec& codec, std::string_view encoder,
                                                 const std::optional<EncodeCard>& card,
                                                 const H264Shape& shape,
                                                 AVBufferRef* frames = nullptr);

// One candidate: "x264" and "libx264" start the tandra-x264 program with `x264`; another name
// FFmpeg has no encoder of fails with "not in this FFmpeg". "h264_nvenc" without a card takes the
// card the listing offers for it, when there is one.
Result<H264Encoder> open_h264_encoder(std::string_view encoder,
                                      const std::optional<EncodeCard>& card,
                                      const H264Shape& shape, const X264Options& x264);

// The codec parameters of an opened encoder's stream, for the muxers: the tandra-x264 program's
// as its output describes them, else FFmpeg's from the codec context.
Result<CodecParametersPtr> h264_stream_parameters(const H264Encoder& encoder);

}  // namespace tandra::output
