#pragma once
// The latest readings of outputs, audio levels and recording, kept for the tests of running
// rules (output checks, audio level tests). Only the trigger-events thread stores into it; every
// reader takes a copy.

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "automation/triggers/trigger_event.h"

namespace tandra {

struct SampledReadings {
    std::optional<std::vector<OutputReading>> outputs;
    std::vector<AudioReading> audio;  // empty until the first sample with audio
    std::optional<bool> recording;
};

class SampledState {
  public:
    // `stored`, when given, hears every new set of readings (outside the lock), for a reader that
    // keeps its own copy.
    explicit SampledState(std::function<void(const SampledReadings&)> stored = {});
    // Takes what the sample holds; a part the sample lacks keeps its earlier reading.
    void store(const Sample& sample);
    SampledReadings copy() const;

  private:
    std::function<void(const SampledReadings&)> stored_;
    mutable std::mutex mutex_;  // "sampled state"
    SampledReadings readings_;
};

}  // namespace tandra
