#include "audio/engine/delay_line.h"

namespace tandra::audio {

void DelayLine::resize(std::size_t frames) {
    const std::size_t capacity = frames_.size() / 2;
    if (frames > capacity) {
        // Grows only when the delay rises past anything it was: by hand, or a new latency.
        std::vector<float> grown(frames * 2, 0.0f);
        for (std::size_t i = 0; i < size_; ++i) {
            const std::size_t from = (head_ + i) % capacity;
            grown[2 * (frames - size_ + i)] = frames_[2 * from];
            grown[2 * (frames - size_ + i) + 1] = frames_[2 * from + 1];
        }
        frames_ = std::move(grown);
        head_ = 0;
        size_ = frames;
        return;
    }
    if (capacity == 0) {
        return;
    }
    while (size_ < frames) {  // silence at the oldest end
        head_ = (head_ + capacity - 1) % capacity;
        frames_[2 * head_] = 0.0f;
        frames_[2 * head_ + 1] = 0.0f;
        ++size_;
    }
    if (size_ > frames) {
        head_ = (head_ + (size_ - frames)) % capacity;
        size_ = frames;
    }
}

std::array<float, 2> DelayLine::push_pop(std::array<float, 2> in) {
    const std::size_t capacity = frames_.size() / 2;
    std::array<float, 2> out{frames_[2 * head_], frames_[2 * head_ + 1]};
    // The newest end is just past the last frame held: the slot just read when the line fills
    // its buffer, a free one after the delay was lowered.
    const std::size_t newest = (head_ + size_) % capacity;
    frames_[2 * newest] = in[0];
    frames_[2 * newest + 1] = in[1];
    head_ = (head_ + 1) % capacity;
    return out;
}

void delay_samples(DelayLine& line, std::span<float> samples, std::size_t frames) {
    line.resize(frames);
    if (line.size() == 0) {
        return;
    }
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        const std::array<float, 2> out = line.push_pop({samples[i], samples[i + 1]});
        samples[i] = out[0];
        samples[i + 1] = out[1];
    }
}

}  // namespace tandra::audio
