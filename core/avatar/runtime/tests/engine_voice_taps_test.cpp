// The runtime's voice taps over the real audio engine: pushed sound comes out of the tap as the
// source's mono blocks, with the source's live flag.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "avatar/runtime/voice_tap.h"

namespace tandra::avatar {
namespace {

TEST(EngineVoiceTaps, ASourcesSoundComesOutOfItsTap) {
    auto started = audio::start_audio_engine();
    ASSERT_TRUE(started);
    std::shared_ptr<audio::AudioEngine> engine = std::move(*started);
    std::shared_ptr<VoiceTaps> taps = engine_voice_taps(engine);
    std::unique_ptr<VoiceTapReader> tap = taps->open_voice_tap("mic");
    audio::InputPlan plan;
    plan.id = "mic";
    plan.name = "Mic";
    plan.kind = audio::input_kind::Pushed{48000, 2};
    plan.tracks = 1;
    plan.on_air = true;
    engine->set_audio_inputs({plan});
    // Left 0.75 and right 0.25: the tap carries their mean.
    std::vector<float> stereo(480 * 2);
    for (size_t i = 0; i < stereo.size(); i += 2) {
        stereo[i] = 0.75f;
        stereo[i + 1] = 0.25f;
    }
    std::vector<float> block(480);
    bool heard = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!heard && std::chrono::steady_clock::now() < until) {
        engine->push_input_samples("mic", stereo);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        while (tap->readable() >= block.size()) {
            tap->take(block);
            heard = heard || block[200] == 0.5f;
        }
    }
    EXPECT_TRUE(heard);
    EXPECT_TRUE(tap->live());
    EXPECT_FALSE(tap->muted());
    // Muted in the mixer: the tap says so (the runtime then closes the mouth).
    plan.muted = true;
    engine->set_audio_inputs({plan});
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!tap->muted() && std::chrono::steady_clock::now() < later) {
        engine->push_input_samples("mic", stereo);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(tap->muted());
}

}  // namespace
}  // namespace tandra::avatar
