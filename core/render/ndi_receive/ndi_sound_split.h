#pragma once
// A sender's sound frame handed to the listeners of its receiver, and each listener's pick of
// the two channels it chose (numbered from 1) as interleaved stereo. The receiver hands every
// listener the frame's channels interleaved, under the listeners' lock, so a listener removed
// is never called again once its removal returns. Only frames at the mixer's rate are handed
// on: the engine takes pushed sound at 48000 Hz.

#include <cstddef>
#include <cstdint>

#include "render/ndi_listeners/ndi_listeners.h"

namespace tandra::render {

inline constexpr int32_t ndi_sound_rate = 48000;

// Planar 32-bit float: `channels` runs of `samples` values, `channel_stride` bytes apart.
struct NdiSoundFrame {
    const float* data = nullptr;
    int32_t rate = 0;
    int32_t channels = 0;
    int32_t samples = 0;
    int32_t channel_stride = 0;
};

// False when the frame was not handed on (another rate, or a layout that does not hold its
// samples).
bool deliver_ndi_sound(NdiReceiverListeners& listeners, const NdiSoundFrame& frame);

// A listener that hands `stereo` the channels `first` and `second` of each delivery; a channel
// the sender does not carry is silent.
NdiSoundCallback pick_ndi_channels(uint16_t first, uint16_t second, NdiSoundCallback stereo);

}  // namespace tandra::render
