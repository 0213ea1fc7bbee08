// A stinger's own sound is heard through the mixer as the "Transitions" input while its
// transition runs, and not after. A private PipeWire stands in for the user's; the test runs the
// stinger players itself, as the program clock does once a frame, with the clock's own sink.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "audio/control/core_audio.h"
#include "base/channel.h"
#include "render/frame/program/stinger_video.h"
#include "render/frame/program/transitions_sound_push.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "media/test_media/test_media.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/records/transitions/stinger.h"
#include "model/records/transitions/transition.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "render/passes/stingers/stinger_players.h"
#include "render/passes/transitions/running_transition.h"
#include "testing/pipewire/pipewire_suite.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"
#include "tests/audio/sound_levels_answer.h"
#include "tests/audio/steady_track.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;

class StingerSoundTest : public tandra::testing::PipewireSuite {};

constexpr const char* transitions_id = "0192f3a0-7a5e-7000-8000-7472616e7369";

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TEST_F(StingerSoundTest, AStingersSoundIsHeardInTheMixWhileItsTransitionRunsAndNotAfter) {
    ScratchFolder folder;
    const auto clip = folder.path() / "sting.mkv";
    write_test_media(clip, {.frames = 250, .steady = true});  // ten seconds
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    Stinger stinger;
    stinger.path = clip.string();
    state.transition = Transition{stinger, 0, std::nullopt, std::nullopt, false};
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    Receiver<audio::TapBlock> track = core->audio->engine->add_track_tap(0, 1000);

    render::StingerPlayers players(clock::open_stinger_video);
    players.on_sound = clock::push_transitions_sound;
    const std::vector<std::string> named{clip.string()};
    render::RunningTransition running;
    running.kind.name = "stinger";
    running.stinger.state = render::StingerState::Opening;
    running.stinger.path = clip.string();
    running.from = Uuid{{1}};
    running.to = Uuid{{2}};

    // Runs the players a tick at a time until `done` holds.
    const auto run_until = [&](std::vector<render::RunningTransition*> transitions,
                               const std::function<bool()>& done) {
        return poll_until([&] {
            players.run(named, transitions, now_ms());
            return done();
        });
    };
    // Whether a whole block of track 1 carries exactly `left`, `right` in every frame.
    const auto track_carries = [&](float left, float right) {
        return
            [&track, left, right] { return ffi_testing::takes_steady_block(track, left, right); };
    };

    // While the transition runs: the transitions' meter reads the stinger's level and track 1
    // carries its sound with its channels in place.
    std::string answer;
    EXPECT_TRUE(run_until({&running},
                          [&] {
                              answer = take(core_audio_levels(core.get()));
                              const auto heard = peaks_db(answer, transitions_id);
                              return heard && std::fabs(heard->first + 12.04) < 0.1 &&
                                     std::fabs(heard->second + 12.04) < 0.1;
                          }))
        << answer << "\n"
        << take(core_audio_status(core.get()));
    EXPECT_TRUE(run_until({&running}, track_carries(steady_left, steady_right)));

    // Over: the stinger is rewound and the track falls silent.
    EXPECT_TRUE(run_until({}, track_carries(0.0f, 0.0f)));
    ASSERT_NE(players.player(clip.string()), nullptr);
    EXPECT_FALSE(players.player(clip.string())->playing);
}

}  // namespace
}  // namespace tandra
