#pragma once
// A delay of stereo frames: a circular buffer whose length is the delay. The sync offset, the
// splitters' dry sound and the VOD mix's alignment are such delays.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace tandra::audio {

class DelayLine {
  public:
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // Silence added at the oldest end, or frames dropped from it, until it holds `frames`.
    // Grows its buffer only when `frames` is more than it ever held.
    void resize(std::size_t frames);
    // Appends `in` at the newest end and gives back the oldest frame. The line holds at least
    // one frame.
    std::array<float, 2> push_pop(std::array<float, 2> in);

  private:
    std::vector<float> frames_;  // capacity x 2
    std::size_t head_ = 0;       // oldest frame
    std::size_t size_ = 0;
};

// Delays interleaved stereo `samples` by `frames` frames in place: the line is brought to that
// length first; with 0 the samples stay as they are, and an odd last sample is left unchanged.
void delay_samples(DelayLine& line, std::span<float> samples, std::size_t frames);

}  // namespace tandra::audio
