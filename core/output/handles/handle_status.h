#pragma once
// Reading a handle's encode and its output. Each takes a lock or two briefly and never waits for
// the encode thread.

#include <optional>

#include "output/engine/records/encode_records.h"
#include "output/engine/thread/audio_inlet.h"
#include "output/handles/output_handle.h"

namespace tandra::output {

EncodeInput handle_encode_input(const OutputHandle& handle);

// None once the encode is stopped or when it has sound off.
std::optional<AudioInletRef> handle_audio_inlet(const OutputHandle& handle);

// The encode's statistics, with the handle's own output's bytes, timing pair and paused flag in
// place of the encode's while that output is in the encode, and its error when the encode has
// none of its own.
EncodeStats output_status(const OutputHandle& handle);

}  // namespace tandra::output
