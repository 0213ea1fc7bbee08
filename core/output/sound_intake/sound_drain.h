#pragma once
// Cuts a sound encoder's queued samples into whole frames, encodes them and hands every packet
// on. Sound is never resampled here: the queues already run at 48000 a second.

#include <functional>

#include "base/error.h"
#include "output/errors/output_error.h"
#include "output/sound_intake/sound_timeline.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace tandra::output {

// Given each packet the encoder gives back; its times are in 1/48000 s.
using SoundPacketSink = std::function<void(const AVPacket& packet)>;

// Encodes while a whole frame is queued and ends by `timeline.until` (with `flush`, also the
// rest, its last part frame filled with silence). `frame` is the encoder's reusable frame of 32-bit float samples, planar (AAC) or
// packed (Opus) as `timeline.packed` says. An encoder that refuses a frame gives its text as
// an `Other` error.
std::expected<void, OutputError> drain_sound_encoder(AVCodecContext& encoder, AVFrame& frame,
                                                     SoundTimeline& timeline, bool flush,
                                                     const SoundPacketSink& sink);

}  // namespace tandra::output
