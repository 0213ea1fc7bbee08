// An automation's audio-level trigger hears what the mixer meters: a media file playing on air
// raises the process's level-trigger flag while its level is past the rule's threshold, and the
// flag falls once the source is turned down below it. A private PipeWire stands in for the user's;
// the renderer draws the program on this machine's adapter, and its clock reads the meters.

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

#include "base/uuid.h"
#include "clock/level_trigger_flag.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "media/test_media/test_media.h"
#include "model/automation/rule.h"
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

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;

constexpr uint32_t width = 128;
constexpr uint32_t height = 72;

class LevelTriggerOnAir : public tandra::testing::PipewireSuite {};

TEST_F(LevelTriggerOnAir, AToneOnAirTripsTheTriggerAndTurnedDownBelowItsThresholdDoesNot) {
    ScratchFolder folder;
    const auto clip = folder.path() / "tone.mkv";
    write_test_media(clip, {.frames = 50, .steady = true});  // -12.04 dB on both channels
    ModelState state = new_collection(width, height, 30, "Scene");
    const Uuid media = testing::add_looping_media(state, "Tone", clip.string());
    TriggerAudioLevel trigger;
    trigger.source = media;
    trigger.direction = LevelDirection::above;
    trigger.threshold_db = -20;
    Rule rule;
    rule.id = Uuid{{0x5a}};
    rule.name = "Loud tone";
    rule.enabled = true;
    rule.trigger = trigger;
    state.rules = std::move(state.rules).set(rule.id, share(rule));
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));

    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    core_renderer_set_cpu_frames(renderer, 1);
    ASSERT_EQ(core_renderer_want(renderer, core.get(), 0, width, height), 1);
    std::vector<uint8_t> frame(size_t{width} * height * 4);
    const std::string id = uuid_text(media);

    // Draws program frames, as the preview does, until `done` holds, for at most about 20 s.
    const auto draw_until = [&](const std::function<bool()>& done) {
        return poll_until([&] {
            core_frame_copy_main(renderer, core.get(), width, height, frame.data(), frame.size());
            return done();
        });
    };
    std::string answer;
    const auto meter_reads = [&](double db) {
        return [&, db] {
            answer = take(core_audio_levels(core.get()));
            const auto heard = peaks_db(answer, id);
            return heard && std::fabs(heard->first - db) < 0.1 &&
                   std::fabs(heard->second - db) < 0.1;
        };
    };
    const auto flag_is = [](bool raised) {
        return [raised] { return clock::level_trigger_flag().load() == raised; };
    };

    // Playing at -12.04 dB, past -20: the meter shows it and the clock's next ticks raise the flag.
    ASSERT_TRUE(draw_until(meter_reads(-12.04))) << answer << "\n"
                                                 << take(core_audio_status(core.get()));
    EXPECT_TRUE(draw_until(flag_is(true))) << answer;

    // Turned down by 20 dB the tone meters -32.04 dB, below the threshold: the flag falls.
    commit(core, R"({"cmd":"set_audio","source":")" + id +
                     R"(","field":{"field":"gain_db","value":-20.0}})");
    ASSERT_TRUE(draw_until(meter_reads(-32.04))) << answer;
    EXPECT_TRUE(draw_until(flag_is(false))) << answer;
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra
