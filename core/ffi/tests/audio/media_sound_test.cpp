// A media source's file is heard through the mixer as the source's sound, with the source's
// volume and mute, until the source goes. A private PipeWire stands in for the user's; the test
// plays the source's feed itself, as the renderer does once a frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "audio/control/core_audio.h"
#include "audio/control/program_sound.h"
#include "base/channel.h"
#include "base/uuid.h"
#include "clock/audio_sink.h"
#include "render/frame/program/feeds/media_feed.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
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
#include "tests/audio/sound_levels_answer.h"
#include "tests/audio/steady_track.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;

class MediaSoundTest : public tandra::testing::PipewireSuite {};

// The clip's feed played in real time while the test waits for what the mixer makes of it.
struct PlayedClip {
    std::unique_ptr<clock::LiveFeed> feed;
    Receiver<audio::TapBlock>& track;

    void play_once() {
        const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
        feed->play_at_speed(1.0, now_ms);
        feed->picture(now_ms);
    }

    // Plays until `done` holds; whether it came.
    bool play_until(const std::function<bool()>& done) {
        return poll_until([&] {
            play_once();
            return done();
        });
    }

    // Plays until track 1 carries a whole block of exactly `left`, `right` in every frame.
    bool track_carries(float left, float right) {
        return play_until([&] { return ffi_testing::takes_steady_block(track, left, right); });
    }
};

TEST_F(MediaSoundTest, AMediaSourcesFileIsHeardWithItsVolumeAndMuteUntilTheSourceGoes) {
    ScratchFolder folder;
    const auto clip = folder.path() / "steady.mkv";
    write_test_media(clip, {.frames = 50, .steady = true});
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid media = testing::add_looping_media(state, "Clip", clip.string());
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    Receiver<audio::TapBlock> track = core->audio->engine->add_track_tap(0, 1000);
    PlayedClip played{clock::open_live_feed(**state.sources.find(media)), track};
    ASSERT_TRUE(played.feed);
    const std::string id = uuid_text(media);

    // On air at full volume: the meter reads the clip's level on both channels, and track 1
    // carries it with its channels in place.
    std::optional<std::pair<double, double>> heard;
    std::string answer;
    const auto meter_reads = [&](double db) {
        return played.play_until([&] {
            answer = take(core_audio_levels(core.get()));
            heard = peaks_db(answer, id);
            return heard && std::fabs(heard->first - db) < 0.1 &&
                   std::fabs(heard->second - db) < 0.1;
        });
    };
    EXPECT_TRUE(meter_reads(-12.04)) << answer << "\n" << take(core_audio_status(core.get()));
    EXPECT_TRUE(played.track_carries(steady_left, steady_right));

    const auto apply = [&](const std::string& label, const std::string& command) {
        const std::string reply =
            take(core_apply_transaction(core.get(), ui_transaction(label, command).c_str()));
        EXPECT_EQ(reply.find("error"), std::string::npos) << reply;
    };
    const auto set_audio = [&](const std::string& field) {
        return R"({"cmd":"set_audio","source":")" + id + R"(","field":)" + field + "}";
    };

    // Half the volume: -6.02 dB on the meter, half the level on the track.
    apply("Volume", set_audio(R"({"field":"gain_db","value":-6.0206})"));
    EXPECT_TRUE(meter_reads(-18.06)) << answer;
    EXPECT_TRUE(played.track_carries(steady_left / 2, steady_right / 2));

    // Muted the track falls silent; unmuted it comes back.
    apply("Mute", set_audio(R"({"field":"muted","value":true})"));
    EXPECT_TRUE(played.track_carries(0.0f, 0.0f));
    apply("Unmute", set_audio(R"({"field":"muted","value":false})"));
    EXPECT_TRUE(played.track_carries(steady_left / 2, steady_right / 2));

    // Removed, the source is heard no more, even while its file's sound still arrives.
    apply("Remove", R"({"cmd":"remove_source_everywhere","source":")" + id + R"(","delete":true})");
    EXPECT_TRUE(played.track_carries(0.0f, 0.0f));
    played.feed.reset();
}

// The renderer's road for its media sources' sound: the audio sink the clock gives it, over the
// open core's engine, with the source sound board out of the way. A feed playing for a source the
// engine has no input for is dropped; once the core has closed, the sink hears nothing.
TEST_F(MediaSoundTest, AMediaSourceIsHeardThroughTheRenderersAudioSink) {
    ScratchFolder folder;
    const auto clip = folder.path() / "steady.mkv";
    write_test_media(clip, {.frames = 50, .steady = true});
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid media = testing::add_looping_media(state, "Clip", clip.string());
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    remove_source_sound_receiver(core->sound_receiver);
    const std::shared_ptr<const clock::AudioSink> sink = program_audio_sink(core->audio);
    const auto through_sink = [sink](const Uuid& source, std::span<const float> block,
                                     const clock::SoundLead& lead) {
        sink->push(source, block, lead);
    };
    Receiver<audio::TapBlock> track = core->audio->engine->add_track_tap(0, 1000);

    Source stranger = **state.sources.find(media);
    stranger.id = Uuid{{0x5e, 0x11}};  // no input of the engine has its name
    PlayedClip unknown{clock::open_live_feed(stranger, through_sink), track};
    ASSERT_TRUE(unknown.feed);
    EXPECT_TRUE(unknown.track_carries(0.0f, 0.0f));
    unknown.feed.reset();

    PlayedClip played{clock::open_live_feed(**state.sources.find(media), through_sink), track};
    ASSERT_TRUE(played.feed);
    EXPECT_TRUE(played.track_carries(steady_left, steady_right));
    played.feed.reset();

    core.reset();
    sink->push(media, std::vector<float>(960, 0.5f));  // the engine has gone: nothing to hear
}

}  // namespace
}  // namespace tandra
