// A camera whose capture brings its own sound is heard through the mixer: the capture hands its
// sound to the open core under the camera's id, and the core mixes it as the camera's sound. A
// private PipeWire stands in for the user's; a live FFmpeg device with a picture and a sound of
// its own stands in for the camera.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "audio/control/core_audio.h"
#include "base/channel.h"
#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "media/capture/capture_open.h"
#include "media/capture/carried_sound.h"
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

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;

class CameraOwnSoundTest : public tandra::testing::PipewireSuite {};

// The camera's sound is undecided when the core opens, its picture device is not listed, and its
// capture starts sending sound later, as a camera opened by the renderer does: the device pass
// then settles its sound as its capture's own stream.
TEST_F(CameraOwnSoundTest, ACamerasOwnSoundIsHeardOnAirThroughTheMixer) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid camera = testing::add_source(state, "Desk Camera", "tandra.camera");
    testing::edit_source(state, camera, [](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
        s.props.values.insert_or_assign("device", Value(PropertyText{"/dev/video-desk"}));
        s.props.values.insert_or_assign("audio_device", Value(PropertyText{"auto"}));
    });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{camera});
    ScratchFolder folder;
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);

    // The camera sends left at 0.25 and right at -0.25, paced as a device sends them.
    auto capture = open_capture_input(
        "Desk Camera", {"lavfi", live_device_with_sound(0.25f, -0.25f, 10)}, {}, cancel_flag_new());
    ASSERT_TRUE(capture) << open_failure_text(capture.error());
    route_capture_sound(**capture, camera);
    Receiver<audio::TapBlock> track = core->audio->engine->add_track_tap(0, 1000);
    const std::string id = uuid_text(camera);
    std::optional<std::pair<double, double>> heard;
    std::string answer;
    poll_until([&] {
        answer = take(core_audio_levels(core.get()));
        heard = peaks_db(answer, id);
        return heard && heard->first > -12.2 && heard->second > -12.2;
    });
    ASSERT_TRUE(heard) << answer << "\n" << take(core_audio_status(core.get()));
    EXPECT_NEAR(heard->first, -12.04, 0.1) << answer;
    EXPECT_NEAR(heard->second, -12.04, 0.1) << answer;

    // On air, track 1 carries it with its channels in place.
    bool steady_block = false;
    float left_seen = 0.0f;
    float right_seen = 0.0f;
    poll_until([&] {
        while (auto block = track.try_recv()) {
            const auto& samples = *block->samples;
            bool steady = true;
            for (size_t i = 0; i < samples.size(); i += 2) {
                steady = steady && std::fabs(samples[i] - 0.25f) < 1e-4f &&
                         std::fabs(samples[i + 1] + 0.25f) < 1e-4f;
                left_seen = samples[i];
                right_seen = samples[i + 1];
            }
            steady_block = steady;
            if (steady_block) {
                return true;
            }
        }
        return false;
    });
    EXPECT_TRUE(steady_block) << "last frame " << left_seen << ", " << right_seen;

    // Closing the collection while the camera still sends: its sound reaches nothing that has
    // gone (the sanitizer would tell), and the capture goes on.
    track = {};
    core.reset();
    EXPECT_FALSE((*capture)->error());
    poll_until([&] { return (*capture)->error().has_value(); });  // the device ends by itself
    const std::weak_ptr<const void> streaming = (*capture)->shared_state();
    capture->reset();
    EXPECT_TRUE(wait_until_released(streaming));
}

}  // namespace
}  // namespace tandra
