#pragma once
// What live, recording and replay control work with: the frame clock that feeds the encodes, the
// collection as it stands, and the audio engine that gives the program mix (none: encodes
// without sound).

#include <memory>

#include "audio/engine/audio_engine.h"
#include "clock/clock_shared.h"
#include "model/state/model_state.h"

namespace tandra::live {

struct ProgramServices {
    std::shared_ptr<clock::ClockShared> clock;
    std::shared_ptr<const ModelState> model;
    audio::AudioEngine* engine = nullptr;
};

}  // namespace tandra::live
