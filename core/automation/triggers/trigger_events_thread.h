#pragma once
// The "tandra-trigger-events" thread: drains the trigger-event queue one event a pass, and between
// events asks the studio's sampler for readings of the outputs (at most once a second) and the
// audio levels (at most every 50 ms) while some enabled rule needs them. It never waits longer
// than 50 ms, so it sees a stop within about that, and it is joined when its owner goes.

#include <cstdint>
#include <functional>
#include <memory>

#include "automation/triggers/trigger_state.h"
#include "base/channel.h"
#include "base/clock.h"
#include "base/thread.h"

namespace tandra {

class SampledState;

// The studio's readings; attached by the core while the outputs run.
class TriggerSampler {
  public:
    virtual ~TriggerSampler() = default;
    virtual Sample sample(bool want_audio, bool want_outputs) = 0;
};

struct TriggerEventsInputs {
    std::function<std::shared_ptr<const ModelState>()> snapshot;
    RuleFiring* firing = nullptr;
    SampledState* sampled = nullptr;
    // The sampler attached now, or null; copied out of the engine's "sampler" slot each pass.
    std::function<std::shared_ptr<TriggerSampler>()> sampler;
    const Clock* clock = nullptr;  // its monotonic time, from the engine's start, is now_ms
    std::chrono::nanoseconds started{};
};

// Whether some enabled rule of the snapshot needs audio readings (an audio_level trigger, or an
// audio_level test in its only-if or in a condition of its steps or else-steps), and outputs
// (an output_state, recording or output_health trigger).
bool rules_want_audio(const ModelState& snapshot);
bool rules_want_outputs(const ModelState& snapshot);

class TriggerEventsThread {
  public:
    TriggerEventsThread(TriggerEventsInputs inputs, Receiver<TriggerEvent> events);
    // Stops the thread and waits for it (a pass ends within about 50 ms).
    ~TriggerEventsThread();
    TriggerEventsThread(const TriggerEventsThread&) = delete;
    TriggerEventsThread& operator=(const TriggerEventsThread&) = delete;

  private:
    NamedThread thread_;
};

}  // namespace tandra
