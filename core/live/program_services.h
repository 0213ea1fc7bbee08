#pragma once
// What live, recording and replay control work with: the frame clock that feeds the encodes, the
// collection as it stands, the audio engine that gives the program mix (none: encodes without
// sound) and the processor's load.

#include <functional>
#include <memory>

#include "audio/engine/audio_engine.h"
#include "clock/clock_shared.h"
#include "model/state/model_state.h"

namespace tandra::live {

struct ProgramServices {
    std::shared_ptr<clock::ClockShared> clock;
    std::shared_ptr<const ModelState> model;
    audio::AudioEngine* engine = nullptr;
    // The processor's busy share, 0 to 100, for judging what the encoders can take on; none: the
    // system's own reading.
    std::function<float()> processor_busy{};
};

}  // namespace tandra::live
