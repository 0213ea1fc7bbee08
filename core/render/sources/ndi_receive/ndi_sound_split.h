#pragma once
// A sender's sound frame handed to the listeners of its receiver, and each listener's pick of
// the two channels it chose (numbered from 1) as interleaved stereo. The receiver hands every
// listener the frame's channels interleaved at the mixer's rate (the engine takes pushed sound at
// 48000 Hz), under the listeners' lock, so a listener removed is never called again once its
// removal returns.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/sources/ndi_listeners/ndi_listeners.h"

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

// A sender's sound at another rate carried to the mixer's, each output sample on the straight
// line between its two neighbouring input samples; where the next output falls between one
// frame's last sample and the next frame's first is kept, so frames join without a seam.
class NdiSoundRateChange {
  public:
    // `interleaved` holds `count` frames of `channels` samples at `rate`; the same sound at
    // 48000 Hz.
    std::vector<float> to_mixer_rate(const std::vector<float>& interleaved, size_t count,
                                     size_t channels, int32_t rate);

  private:
    int32_t rate_ = 0;
    size_t channels_ = 0;
    double position_ = 0;      // of the next output, in input samples from the next frame's start
    std::vector<float> last_;  // the last frame's last sample of each channel
};

// The rates a sender's sound is taken at.
inline constexpr int32_t ndi_lowest_sound_rate = 8000;
inline constexpr int32_t ndi_highest_sound_rate = 384000;

// False when the frame was not handed on (a rate out of range, or a layout that does not hold
// its samples). `rate_change` carries sound at another rate across the frames of one receiver.
bool deliver_ndi_sound(NdiReceiverListeners& listeners, const NdiSoundFrame& frame,
                       NdiSoundRateChange& rate_change);

// A listener that hands `stereo` the channels `first` and `second` of each delivery; a channel
// the sender does not carry is silent.
NdiSoundCallback pick_ndi_channels(uint16_t first, uint16_t second, NdiSoundCallback stereo);

}  // namespace tandra::render
