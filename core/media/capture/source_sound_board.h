#pragma once
// Where captures hand the sound they carry for a source: the renderer opens cameras without a
// core, so the open core's audio installs its receiver here and each capture's sound reaches it
// under its source's id. Without a receiver the sound is dropped.

#include <cstdint>
#include <functional>
#include <span>

#include "base/uuid.h"
#include "media/capture/capture_handle.h"

namespace tandra {

// Interleaved stereo float at 48000 Hz, as a capture's sound sink takes it.
using SourceSoundReceiver = std::function<void(const Uuid& source, std::span<const float>)>;

// Makes `receiver` the one that takes captured sound (a core opened later takes over); the token
// removes it.
uint64_t install_source_sound_receiver(SourceSoundReceiver receiver);

// Removes the receiver if `token` is still the installed one, after a block being handed over
// now has been taken, so nothing the receiver holds is used once this returns.
void remove_source_sound_receiver(uint64_t token);

// Hands `block` to the installed receiver as `source`'s sound.
void push_source_sound(const Uuid& source, std::span<const float> block);

// From now on the capture's sound goes to the installed receiver as `source`'s sound, and the
// capture counts as carrying that source's sound from its first block.
void route_capture_sound(CaptureHandle& capture, const Uuid& source);

}  // namespace tandra
