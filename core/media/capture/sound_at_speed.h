#pragma once
// A player's sound played at its speed, so that it keeps in step with the pictures: at speed s
// the file's sound of s seconds is heard in one second. Without FFmpeg's tempo filters the
// sound is resampled, so its pitch follows the speed.

#include <span>
#include <vector>

struct SwrContext;

namespace tandra {

class SoundAtSpeed {
  public:
    SoundAtSpeed() = default;
    ~SoundAtSpeed();
    SoundAtSpeed(const SoundAtSpeed&) = delete;
    SoundAtSpeed& operator=(const SoundAtSpeed&) = delete;

    // `block` (interleaved stereo float at 48000 Hz) as it sounds at `speed`, a factor from 0.25
    // to 4 (anything else plays at 1): unchanged at 1, else resampled to 48000 / speed frames a
    // second of the file. A converter that cannot be made leaves the block unchanged.
    std::vector<float> play(std::span<const float> block, double speed);

  private:
    SwrContext* converter_ = nullptr;
    double speed_ = 1;  // the converter's
};

}  // namespace tandra
