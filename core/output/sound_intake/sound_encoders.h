#pragma once
// The encode's sound encoders, opened with FFmpeg: AAC (planar floats, one per audio track of the
// encode) and Opus (packed floats, for the outputs that carry Opus), both 48000 Hz stereo with
// time base 1/48000, each with the reusable frame it is fed through.

#include <cstdint>
#include <memory>

#include "base/error.h"
#include "output/errors/output_error.h"

struct AVCodecContext;
struct AVFrame;

namespace tandra::output {

struct CodecContextFree {
    void operator()(AVCodecContext* context) const;
};
struct FrameFree {
    void operator()(AVFrame* frame) const;
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

struct OpenedSoundEncoder {
    CodecContextPtr context;
    FramePtr frame;  // nb_samples is the encoder's frame size (1 when it gives none)
    bool packed = false;
};

// FFmpeg's "aac" at 192 kb/s, with its parameter sets in the codec's extra data.
std::expected<OpenedSoundEncoder, OutputError> open_aac_encoder();

// FFmpeg's "libopus" at max(kbps, 6) kb/s, "application" "audio" and 20 ms frames.
std::expected<OpenedSoundEncoder, OutputError> open_opus_encoder(uint32_t kbps);

}  // namespace tandra::output
