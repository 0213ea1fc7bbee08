// The program's sound follows the transition the renderer runs: half way through, each scene is
// heard at its weight, for a crossfading stinger, one that fades out, then in, a layer-by-layer
// change and a transition that interrupted another. A private PipeWire
// stands in for the user's; the test stores the renderer's running transition itself, as the
// render thread does after each tick, and plays a tone into each scene's source.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "audio/control/core_audio.h"
#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "base/channel.h"
#include "base/clock.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/records/sources/audio_settings.h"
#include "model/state/model_queries.h"
#include "model/state/model_state.h"
#include "model/state/tests/heard_source.h"
#include "model/state/tests/model_fixtures.h"
#include "render/frame/motion_snapshot/motion_snapshot.h"
#include "render/passes/transitions/running_transition.h"
#include "render/passes/transitions/tests/running_transition_fixtures.h"
#include "testing/pipewire/pipewire_suite.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;
using render::testing::layer_by_layer;
using render::testing::playing_stinger;

class TransitionSoundOnAirTest : public tandra::testing::PipewireSuite {};

// Long, so the weights hardly move while the taps read, however late a busy machine runs the
// test.
constexpr uint32_t length_ms = 800000;

// A source heard at unity gain on `tracks`, shown in `scene`.
Uuid tone_source(ModelState& state, std::string_view name, const Uuid& scene, uint32_t tracks) {
    AudioSettings audio;
    audio.gain_db = 0.0f;
    audio.tracks = tracks;
    return testing::add_heard_source(state, name, scene, audio);
}

// The loudest sample of the blocks waiting in `tap`.
float drained_peak(Receiver<audio::TapBlock>& tap) {
    float peak = 0.0f;
    while (auto block = tap.try_recv()) {
        for (float sample : *block->samples) {
            peak = std::max(peak, std::fabs(sample));
        }
    }
    return peak;
}

// Scenes A, B and C, each with a source heard on a track of its own; C is on air.
struct Scenes {
    Uuid a;
    Uuid b;
    Uuid c;
};

struct TransitionCase {
    const char* name;
    std::function<render::RunningTransition(const Scenes&, int64_t start_ms)> running;
    std::array<float, 3> weights;  // of A, B and C half way through
};

TEST_F(TransitionSoundOnAirTest, HalfWayThroughEachScenesSoundIsAtItsWeight) {
    const TransitionCase cases[] = {
        {"a crossfading stinger",
         [](const Scenes& s, int64_t start) {
             render::RunningTransition t =
                 playing_stinger(s.c, start, length_ms, true, {false, 400000});
             t.from = s.b;
             return t;
         },
         {0.0f, 0.5f, 0.5f}},
        // Faded out by the switch at a quarter; faded in over the last three quarters.
        {"a stinger that fades out, then in",
         [](const Scenes& s, int64_t start) {
             render::RunningTransition t =
                 playing_stinger(s.c, start, length_ms, false, {false, 200000});
             t.from = s.b;
             return t;
         },
         {0.0f, 0.0f, 1.0f / 3.0f}},
        // The leaving layers' sound is gone at three quarters, the arriving ones' comes in from a
        // quarter on.
        {"layer by layer",
         [](const Scenes& s, int64_t start) {
             return layer_by_layer(s.b, s.c, start, length_ms, {600000, 200000});
         },
         {0.0f, 1.0f / 3.0f, 1.0f / 3.0f}},
        // A crossfading stinger into C that interrupted a crossfading stinger from A into B.
        {"a nested chain",
         [](const Scenes& s, int64_t start) {
             render::RunningTransition earlier =
                 playing_stinger(s.b, start, length_ms, true, {false, 400000});
             earlier.from = s.a;
             render::RunningTransition t =
                 playing_stinger(s.c, start, length_ms, true, {false, 400000});
             t.from = std::make_shared<const render::RunningTransition>(earlier);
             return t;
         },
         {0.25f, 0.25f, 0.5f}},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(1920, 1080, 60, "A");
        Scenes scenes{state.scene_order[0], testing::add_scene(state, "B"),
                      testing::add_scene(state, "C")};
        const std::array<Uuid, 3> tones{tone_source(state, "X", scenes.a, 0b001),
                                        tone_source(state, "Y", scenes.b, 0b010),
                                        tone_source(state, "Z", scenes.c, 0b100)};
        state.program = std::move(state.program).set(main_canvas(state)->id, scenes.c);
        ScratchFolder folder;
        write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));

        // Half way comes a lead after the core opens: time for its sound to start. A busy
        // machine that has not started the sound by then tries again with a longer lead (the
        // transition's weights follow it at its own slow pace, so it cannot be moved later).
        bool measured = false;
        for (const int64_t lead_ms : {5000, 20000, 60000}) {
            const int64_t start_ms = system_clock().unix_ms() + lead_ms - length_ms / 2;
            const render::RunningTransition running = c.running(scenes, start_ms);
            render::store_motion_snapshot(render::motion_snapshot({&running, 1}, {}, {}, {}, 0));

            CoreHandle core(core_open(folder.path().c_str(), nullptr));
            ASSERT_NE(core, nullptr);
            audio::AudioEngine& engine = *core->audio->engine;
            std::vector<Receiver<audio::TapBlock>> tracks;
            for (uint32_t track = 0; track < 3; ++track) {
                tracks.push_back(engine.add_track_tap(track, 1000));
            }

            // A tone into every source until half way, the taps read over the last second of it
            // (a busy machine may leave gaps in the tone; the loudest sample of a second still
            // shows the weight).
            const int64_t half_way_ms = start_ms + length_ms / 2;
            uint64_t frame = 0;
            auto next = std::chrono::steady_clock::now();
            bool heard = false;
            bool reading = false;
            while (system_clock().unix_ms() < half_way_ms + 50) {
                std::vector<float> block;
                for (int f = 0; f < 480; ++f, ++frame) {
                    const auto sample =
                        static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 *
                                                          static_cast<double>(frame) / 48000.0));
                    block.push_back(sample);
                    block.push_back(sample);
                }
                for (const Uuid& tone : tones) {
                    engine.push_input_samples(uuid_text(tone), block);
                }
                next += 10ms;
                std::this_thread::sleep_until(next);
                if (!reading && system_clock().unix_ms() >= half_way_ms - 1000) {
                    for (auto& tap : tracks) {
                        heard = drained_peak(tap) > 0.0f || heard;
                    }
                    reading = true;
                }
            }
            if (!heard) {
                continue;  // no sound yet when the reading began
            }
            // The tone's peak is 0.5; no weight moves by more than 0.001 over a second of the
            // window.
            for (std::size_t scene = 0; scene < 3; ++scene) {
                EXPECT_NEAR(drained_peak(tracks[scene]), 0.5f * c.weights[scene], 0.005f)
                    << "scene "
                    << "ABC"[scene];
            }
            measured = true;
            break;
        }
        EXPECT_TRUE(measured) << "the sound had not started 60 s after the core opened";
        render::store_motion_snapshot(render::motion_snapshot({}, {}, {}, {}, 0));
    }
}

}  // namespace
}  // namespace tandra
