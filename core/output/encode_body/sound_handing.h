#pragma once
// Sound on the encode thread: a block handed to every sound encoder of its track, and an
// encoder's packets handed to the outputs.

#include <expected>

#include "output/encode_body/encode_run.h"
#include "output/errors/output_error.h"

namespace tandra::output {

// Places the block on each encoder of its track and encodes what makes whole frames.
std::expected<void, OutputError> hand_sound_block(EncodeRun& run, const SoundBlock& block);

// Encodes the encoder's queued samples in whole frames (with `flush`, the rest too) and hands
// every packet to the outputs with the encoder's stream and the time base 1/48000.
std::expected<void, OutputError> drain_audio_encoder(EncodeRun& run, AudioEncoder& encoder,
                                                     bool flush);

// After the last block: every encoder flushed, told the sound ended, and its last packets out.
std::expected<void, OutputError> finish_sound(EncodeRun& run);

}  // namespace tandra::output
