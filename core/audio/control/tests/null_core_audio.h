#pragma once
// The core's audio over a host with no devices and a running engine: what a test of the audio
// cycle starts from. Null, with a test failure, when the engine does not start.

#include <gtest/gtest.h>

#include <memory>

#include "audio/control/core_audio.h"
#include "audio/devices/null_host.h"
#include "audio/engine/audio_engine.h"

namespace tandra {

inline std::shared_ptr<CoreAudio> core_audio_on_null_host() {
    auto host = std::make_shared<audio::NullHost>();
    auto audio = std::make_shared<CoreAudio>();
    audio->host = host;
    audio::EngineOptions options;
    options.host = host;
    auto engine = audio::start_audio_engine(std::move(options));
    if (!engine) {
        ADD_FAILURE() << engine.error().message;
        return nullptr;
    }
    audio->engine = std::move(*engine);
    return audio;
}

}  // namespace tandra
