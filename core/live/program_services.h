#pragma once
// What live, recording and replay control work with: the frame clock that feeds the encodes, the
// collection as it stands, the audio engine that gives the program mix (none: encodes without
// sound) and the processor's load.

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "audio/engine/audio_engine.h"
#include "clock/clock_shared.h"
#include "model/state/model_state.h"

namespace tandra::live {

struct ProgramServices {
    std::shared_ptr<clock::ClockShared> clock;
    // The core's link that makes the clock draw its collection.
    std::shared_ptr<clock::ClockFeed> feed;
    std::shared_ptr<const ModelState> model;
    audio::AudioEngine* engine = nullptr;
    // The processor's busy share, 0 to 100, for judging what the encoders can take on; none: the
    // system's own reading.
    std::function<float()> processor_busy{};
    // Starts a body on a named background thread of the core, joined before the core closes;
    // false when it did not start (said on standard error). Empty: no worker is started.
    std::function<bool(std::string name, std::move_only_function<void(std::stop_token)> body)>
        start_worker{};
};

}  // namespace tandra::live
