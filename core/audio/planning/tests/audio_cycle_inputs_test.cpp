// The inputs after the sources' own: the transitions' sound while a transition plays one, and
// the sound plug-ins ask for, planned once however many ask.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/engine/input_plan.h"
#include "audio/devices/null_host.h"
#include "audio/planning/audio_capture_resolution.h"
#include "audio/planning/audio_cycle_inputs.h"
#include "base/uuid.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_value.h"
#include "model/records/transitions/stinger.h"
#include "model/records/transitions/transition.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

Transition stinger(bool monitor) {
    Stinger s;
    s.path = "/media/sting.webm";
    s.monitor = monitor;
    return Transition{s, 0, std::nullopt, std::nullopt, false};
}

TEST(TransitionsInput, IsPlannedOnlyWhileATransitionPlaysSound) {
    ModelState state = new_collection(1920, 1080, 60, "A");
    EXPECT_EQ(transitions_input(state), std::nullopt);

    audio::InputPlan expected;
    expected.id = "0192f3a0-7a5e-7000-8000-7472616e7369";
    expected.name = "Transitions";
    expected.kind = audio::input_kind::Pushed{48000, 2};
    expected.gain = 1.0f;
    expected.pan = 0.5f;
    expected.tracks = 1;
    expected.on_air = true;
    state.transition = stinger(false);
    EXPECT_EQ(transitions_input(state), expected);

    const Uuid b = testing::add_scene(state, "B");
    state.transition_pairs =
        std::move(state.transition_pairs).set({state.scene_order[0], b}, stinger(true));
    expected.monitor = audio::MonitorMode::HeadphonesAndStream;
    EXPECT_EQ(transitions_input(state), expected);
}

audio::InputPlan plugin_plan(std::string id, std::string name, audio::InputKind kind) {
    audio::InputPlan plan;
    plan.id = std::move(id);
    plan.name = std::move(name);
    plan.kind = std::move(kind);
    plan.gain = 1.0f;
    plan.pan = 0.5f;
    return plan;
}

TEST(AppendPluginFeeds, PlansEachDeviceOrSourceOnceAndSkipsWhatCannotBeHeard) {
    auto host = std::make_shared<audio::NullHost>();
    audio::AudioDevice mic;
    mic.id = "null:usb_mic";
    mic.name = "USB Mic";
    mic.is_input = true;
    host->add_device(mic);
    ModelState state = new_collection(1920, 1080, 60, "A");
    const auto with_sound = [&](std::string_view name, std::string_view type,
                                std::optional<std::string> device) {
        const Uuid id = testing::add_source(state, name, type);
        testing::edit_source(state, id, [&](Source& source) {
            source.audio = AudioSettings{};
            source.audio->muted = true;
            if (device) {
                source.props.values.insert_or_assign("device", Value(PropertyText{*device}));
            }
        });
        return uuid_text(id);
    };
    const std::string input = with_sound("Mic", "tandra.audio_input", "usb");
    const std::string media = with_sound("Clip", "tandra.media", std::nullopt);
    const std::string silent_camera = with_sound("Camera", "tandra.camera", std::nullopt);
    const std::string unheard =
        uuid_text(testing::add_source(state, "Quiet", "tandra.audio_input"));
    const std::string absent = uuid_text(new_id());

    std::vector<audio::InputPlan> plans = {plugin_plan(media, "Clip", audio::input_kind::Pushed{})};
    auto device = [](std::string reference) {
        return PluginFeed{plugin_feed_of_device, std::move(reference), "", nullptr, 1};
    };
    auto source = [](std::string id) {
        return PluginFeed{plugin_feed_of_source, std::move(id), "", nullptr, 1};
    };
    const std::vector<PluginFeed> feeds = {
        device(""),    device("usb"),         device(""),      source(input),  source(input),
        source(media), source(silent_camera), source(unheard), source(absent), source("not an id"),
    };
    DeviceResolutionCache devices(host);
    append_plugin_feeds(plans, feeds, state, devices, std::chrono::steady_clock::now());

    audio::InputPlan heard_mic =
        plugin_plan(input, "Mic", audio::input_kind::Device{"null:usb_mic"});
    heard_mic.muted = true;
    const std::vector<audio::InputPlan> expected = {
        plugin_plan(media, "Clip", audio::input_kind::Pushed{}),
        plugin_plan("plugin-feed:", "a plugin's input (the default input)",
                    audio::input_kind::Device{""}),
        plugin_plan("plugin-feed:usb", "a plugin's input (usb)", audio::input_kind::Device{"usb"}),
        heard_mic,
    };
    EXPECT_EQ(plans, expected);
}

}  // namespace
}  // namespace tandra
