// The program's sound follows the transition the renderer runs: half way through a crossfading
// stinger both scenes are heard at half, and through one that fades out, then in, the outgoing
// scene is gone by the switch and the incoming one is coming up after it. A private PipeWire
// stands in for the user's; the test stores the renderer's running transition itself, as the
// render thread does after each tick, and plays a tone into each scene's source.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/audio_shared.h"
#include "base/channel.h"
#include "base/clock.h"
#include "ffi/core_audio.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/records/audio_settings.h"
#include "model/records/item_content.h"
#include "model/state/model_queries.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "render/motion_snapshot/motion_snapshot.h"
#include "render/transitions/running_transition.h"
#include "testing/pipewire/pipewire_suite.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;

class TransitionSoundOnAirTest : public tandra::testing::PipewireSuite {};

constexpr uint32_t stinger_ms = 8000;

Uuid tone_source(ModelState& state, std::string_view name, const Uuid& scene, uint32_t tracks) {
    const Uuid id = testing::add_source(state, name, "tandra.media");
    testing::edit_source(state, id, [&](Source& source) {
        source.audio = AudioSettings{};
        source.audio->gain_db = 0.0f;
        source.audio->tracks = tracks;
    });
    testing::add_layer(state, scene, item_contents::Source{id});
    return id;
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

struct StingerCase {
    const char* name;
    bool crossfade;
    uint32_t switch_ms;
    float outgoing;  // the outgoing and incoming scenes' weights half way through
    float incoming;
};

TEST_F(TransitionSoundOnAirTest, HalfWayThroughAStingerEachScenesSoundIsAtItsWeight) {
    const StingerCase cases[] = {
        {"crossfade", true, 4000, 0.5f, 0.5f},
        // Faded out by the switch at a quarter; faded in over the last three quarters.
        {"fade out, then in", false, 2000, 0.0f, 1.0f / 3.0f},
    };
    for (const StingerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(1920, 1080, 60, "A");
        const Uuid a = state.scene_order[0];
        const Uuid b = testing::add_scene(state, "B");
        const Uuid x = tone_source(state, "X", a, 0b01);  // heard on track 1 only
        const Uuid y = tone_source(state, "Y", b, 0b10);  // heard on track 2 only
        state.program = std::move(state.program).set(main_canvas(state)->id, b);
        ScratchFolder folder;
        write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));

        const int64_t start_ms = system_clock().unix_ms() + 1000;
        render::RunningTransition stinger;
        stinger.kind.name = "stinger";
        stinger.length_ms = stinger_ms;
        stinger.from = a;
        stinger.to = b;
        stinger.start_ms = start_ms;
        stinger.stinger.state = render::StingerState::Playing;
        stinger.stinger.video_start_ms = start_ms;
        stinger.stinger.length_known = true;
        stinger.stinger.video_length_ms = stinger_ms;
        stinger.stinger.point = render::SwitchPoint{false, c.switch_ms};
        stinger.stinger.crossfade_audio = c.crossfade;
        render::store_motion_snapshot(render::motion_snapshot({&stinger, 1}, {}, {}, {}, 0));

        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        ASSERT_NE(core, nullptr);
        audio::AudioEngine& engine = *core->audio->engine;
        Receiver<audio::TapBlock> track1 = engine.add_track_tap(0, 1000);
        Receiver<audio::TapBlock> track2 = engine.add_track_tap(1, 1000);

        // A tone into both sources until half way, the taps read over the last 100 ms of it.
        const int64_t half_way_ms = start_ms + stinger_ms / 2;
        uint64_t frame = 0;
        auto next = std::chrono::steady_clock::now();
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
            engine.push_input_samples(uuid_text(x), block);
            engine.push_input_samples(uuid_text(y), block);
            next += 10ms;
            std::this_thread::sleep_until(next);
            if (!reading && system_clock().unix_ms() >= half_way_ms - 50) {
                drained_peak(track1);
                drained_peak(track2);
                reading = true;
            }
        }
        // The tone's peak is 0.5; the weights change by under 0.01 over the window.
        EXPECT_NEAR(drained_peak(track1), 0.5f * c.outgoing, 0.01f);
        EXPECT_NEAR(drained_peak(track2), 0.5f * c.incoming, 0.01f);
        render::store_motion_snapshot(render::motion_snapshot({}, {}, {}, {}, 0));
    }
}

}  // namespace
}  // namespace tandra
