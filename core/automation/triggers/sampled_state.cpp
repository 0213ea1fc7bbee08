#include "automation/triggers/sampled_state.h"

namespace tandra {

void SampledState::store(const Sample& sample) {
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
}

SampledReadings SampledState::copy() const {
    std::lock_guard lock(mutex_);
    return readings_;
}

}  // namespace tandra
