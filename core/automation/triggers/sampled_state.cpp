#include "automation/triggers/sampled_state.h"

namespace tandra {

SampledState::SampledState(std::function<void(const SampledReadings&)> stored)
    : stored_(std::move(stored)) {}

void SampledState::store(const Sample& sample) {
    SampledReadings now;
    {
        std::lock_guard lock(mutex_);
        if (sample.outputs) {
            readings_.outputs = sample.outputs;
        }
        if (sample.audio) {
            readings_.audio = *sample.audio;
        }
        if (sample.recording) {
            readings_.recording = sample.recording;
        }
        if (stored_) {
            now = readings_;
        }
    }
    if (stored_) {
        stored_(now);
    }
}

SampledReadings SampledState::copy() const {
    std::lock_guard lock(mutex_);
    return readings_;
}

}  // namespace tandra
