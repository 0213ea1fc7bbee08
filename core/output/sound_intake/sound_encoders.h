#pragma once
// The encode's sound encoders, opened with FFmpeg: AAC (planar floats, one per audio track of the
// encode) and Opus (packed floats, for the outputs that carry Opus), both 48000 Hz stereo with
// time base 1/48000, each with the reusable frame it is fed through.

#include <cstdint>
#include <memory>

#include "base/error.h"
#include "output/ffmpeg_owners/ffmpeg_owners.h"

namespace tandra::output {

struct OpenedSoundEncoder {
    CodecContextPtr context;
    FramePtr frame;  // nb_samples is the encoder's frame size (1 when it gives none)
    bool packed = false;
};

// FFmpeg's "aac" at 192 kb/s, with its parameter sets in the codec's extra data. Fails with
// "aac: not in this FFmpeg", FFmpeg's invalid-data text, or "aac: " and FFmpeg's text.
Result<OpenedSoundEncoder> open_aac_codec();

// FFmpeg's "libopus" at max(kbps, 6) kb/s, "application" "audio" and 20 ms frames; its failures
// read as the AAC encoder's, with "libopus".
Result<OpenedSoundEncoder> open_opus_codec(uint32_t kbps);

}  // namespace tandra::output
