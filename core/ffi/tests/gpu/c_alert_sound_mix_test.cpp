// A chat overlay's alert sound is heard through the mixer as the overlay's own sound while the
// overlay is on air: a follow published on the process's chat bus plays the overlay's follow
// sound, which the meter reads at the file's level and track 1 carries. A second overlay with the
// same sound, in a scene that is not on air, stays silent, and the first falls silent once its
// scene leaves the program. A media source on air is heard through the audio sink the clock gives
// the renderer, with no other road for its sound. A private PipeWire stands in for the
// user's; the renderer draws the program on this machine's adapter.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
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
#include "base/uuid.h"
#include "chat/chat_services.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "media/capture/source_sound_board.h"
#include "media/test_media/test_media.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/layers/item_content.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/pipewire/pipewire_suite.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"
#include "tests/audio/sound_levels_answer.h"
#include "tests/audio/steady_track.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;

constexpr uint32_t width = 128;
constexpr uint32_t height = 72;

class AlertSoundMix : public tandra::testing::PipewireSuite {};

// An overlay source that sounds `sound` for a follow, heard at its full volume.
Uuid add_sounding_overlay(ModelState& state, const char* name, const std::string& sound) {
    const Uuid chat = testing::add_source(state, name, "tandra.chat");
    testing::edit_source(state, chat, [&](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
        s.props.values.insert_or_assign("font_family", Value(PropertyText{"DejaVu Sans"}));
        s.props.values.insert_or_assign("alert_sound.follow", Value(PropertyText{sound}));
    });
    return chat;
}

ChatEvent follow_now() {
    ChatEvent follow;
    follow.platform = ChatPlatform::owncast;
    follow.channel = "studio";
    follow.kind = ChatEventKind::follow;
    follow.ts = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    follow.text = "new follower";
    return follow;
}

TEST_F(AlertSoundMix, AFollowOnAirIsHeardAsTheOverlaysSoundAndAnOverlayOffAirStaysSilent) {
    ScratchFolder folder;
    // Ten seconds of steady sound: it is still playing while the test reads the mix.
    const auto sound = folder.path() / "follow.mkv";
    write_test_media(sound, {.frames = 250, .steady = true});

    ModelState state = new_collection(width, height, 30, "Scene");
    const Uuid on_air = add_sounding_overlay(state, "Chat", sound.string());
    const Uuid backstage = add_sounding_overlay(state, "Backstage chat", sound.string());
    testing::add_layer(state, state.scene_order[0], item_contents::Source{on_air});
    const Uuid other_scene = testing::add_scene(state, "Other");
    testing::add_layer(state, other_scene, item_contents::Source{backstage});
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));

    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    Receiver<audio::TapBlock> track = core->audio->engine->add_track_tap(0, 1000);
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    core_renderer_set_cpu_frames(renderer, 1);
    ASSERT_EQ(core_renderer_want(renderer, core.get(), 0, width, height), 1);
    std::vector<uint8_t> frame(size_t{width} * height * 4);

    // Draws program frames, as the preview does, until `done` holds, for at most about 30 s.
    const auto draw_until = [&](const std::function<bool()>& done) {
        return poll_until([&] {
            core_frame_copy_main(renderer, core.get(), width, height, frame.data(), frame.size());
            return done();
        });
    };
    // The overlays have run over the empty chat: the chat's history is in, nothing sounds.
    const uint64_t first = core_frame_number(renderer, 0);
    ASSERT_TRUE(draw_until([&] { return core_frame_number(renderer, 0) > first + 3; }))
        << core_renderer_last_error(renderer);

    chat::process_chat_services().bus.publish_chat_event(follow_now());

    std::string answer;
    std::optional<std::pair<double, double>> heard;
    const bool metered = draw_until([&] {
        answer = take(core_audio_levels(core.get()));
        heard = peaks_db(answer, uuid_text(on_air));
        return heard && std::fabs(heard->first - -12.04) < 0.1 &&
               std::fabs(heard->second - -12.04) < 0.1;
    });
    EXPECT_TRUE(metered) << answer << "\n" << take(core_audio_status(core.get()));
    EXPECT_FALSE(peaks_db(answer, uuid_text(backstage)).has_value())
        << "the overlay off air sounds nothing: " << answer;

    // Track 1 carries the sound with its channels in place, the overlay off air adding nothing.
    const auto track_carries = [&](float left, float right) {
        return draw_until([&] { return ffi_testing::takes_steady_block(track, left, right); });
    };
    EXPECT_TRUE(track_carries(steady_left, steady_right));

    // Taken off air while its ten seconds still play, the overlay falls silent; the overlay that
    // comes on air has nothing to sound, as the follow came before it was shown.
    ffi_testing::commit(core, R"({"cmd":"set_program","canvas":")" +
                                  uuid_text(testing::main_canvas_id(state)) + R"(","scene":")" +
                                  uuid_text(other_scene) + R"("})");
    EXPECT_TRUE(track_carries(0.0f, 0.0f));
    core_renderer_free(renderer);
}

TEST_F(AlertSoundMix, AMediaSourceOnAirIsHeardThroughTheRenderersAudioSink) {
    ScratchFolder folder;
    const auto clip = folder.path() / "steady.mkv";
    write_test_media(clip, {.frames = 250, .steady = true});
    ModelState state = new_collection(width, height, 30, "Scene");
    testing::add_looping_media(state, "Clip", clip.string());
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));

    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    // The captures' board is closed: the clip's sound can only come through the renderer's sink.
    remove_source_sound_receiver(core->sound_receiver);
    Receiver<audio::TapBlock> track = core->audio->engine->add_track_tap(0, 1000);
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    core_renderer_set_cpu_frames(renderer, 1);
    ASSERT_EQ(core_renderer_want(renderer, core.get(), 0, width, height), 1);
    std::vector<uint8_t> frame(size_t{width} * height * 4);
    bool carried = false;
    for (int turn = 0; turn < 3000 && !carried; ++turn) {
        core_frame_copy_main(renderer, core.get(), width, height, frame.data(), frame.size());
        carried = ffi_testing::takes_steady_block(track, steady_left, steady_right);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(carried) << take(core_audio_levels(core.get())) << "\n"
                         << core_renderer_last_error(renderer);
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra
