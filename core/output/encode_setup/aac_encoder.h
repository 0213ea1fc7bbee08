#pragma once
// The AAC encoder of one sound track: FFmpeg's "aac" at 48000 Hz, planar float stereo, 192 kb/s.

#include <cstdint>

#include "base/error.h"
#include "output/encode_setup/encode_loop.h"

namespace tandra::output {

// Fails with "aac: not in this FFmpeg", FFmpeg's invalid-data text, or "aac: " and FFmpeg's text
// of a failed open.
Result<AudioEncoder> open_aac_encoder(uint64_t track, size_t stream_index);

// The stream of the track: kind 2, or 3 for track 99; time base 1/48000.
Result<PipelineStream> aac_stream(const AudioEncoder& encoder);

}  // namespace tandra::output
