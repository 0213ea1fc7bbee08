// Audio input and output sources resolve their device reference against the listed devices; a
// device that is missing is asked for again only after 3 seconds, and sources that follow the
// default output move with it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "audio/devices/device_host.h"
#include "audio/engine/input_plan.h"
#include "audio/devices/null_host.h"
#include "audio/planning/audio_capture_resolution.h"
#include "model/records/values/new_id.h"
#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

audio::AudioDevice device(std::string id, std::string name, bool input) {
    audio::AudioDevice d;
    d.id = std::move(id);
    d.name = std::move(name);
    d.is_input = input;
    d.is_output = !input;
    return d;
}

Source audio_source(std::string_view type_id, const char* reference) {
    Source source;
    source.id = new_id();
    source.name = testing::test_name("Sound");
    source.type_id = std::string(type_id);
    if (reference != nullptr) {
        source.props.values.insert_or_assign("device", Value(PropertyText{reference}));
    }
    return source;
}

audio::InputKind device_kind(std::string id) {
    return audio::input_kind::Device{std::move(id)};
}
audio::InputKind problem(std::string reason) {
    return audio::input_kind::CaptureProblem{std::move(reason)};
}

TEST(ResolveAudioSourceCapture, NamesTheListedDeviceOrWhyNot) {
    auto host = std::make_shared<audio::NullHost>();
    host->add_device(device("null:usb_mic", "USB Mic", true));
    host->add_device(device("null:speakers", "Speakers", false));
    host->set_default_output("null:speakers");
    struct Case {
        const char* what;
        const char* type_id;
        const char* reference;
        audio::InputKind kind;
    };
    const std::vector<Case> cases = {
        {"an input without a device", "tandra.audio_input", nullptr, device_kind("")},
        {"an input on the default", "tandra.audio_input", "default", device_kind("")},
        {"an input by part of its id", "tandra.audio_input", "usb", device_kind("null:usb_mic")},
        {"an input by its name", "tandra.audio_input", "USB Mic", device_kind("null:usb_mic")},
        {"an input naming an output", "tandra.audio_input", "Speakers",
         problem("the device it used (Speakers) isn't connected")},
        {"a missing input", "tandra.audio_input", "gone",
         problem("the device it used (gone) isn't connected")},
        {"an output on the default", "tandra.audio_output", nullptr, device_kind("null:speakers")},
        {"an output by name", "tandra.audio_output", "speakers", device_kind("null:speakers")},
    };
    DeviceResolutionCache cache(host);
    const auto now = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        EXPECT_EQ(cache.resolve_audio_source_capture(audio_source(c.type_id, c.reference), now),
                  c.kind)
            << c.what;
    }
}

TEST(ResolveAudioSourceCapture, AMissingDeviceIsAskedForAgainAfterThreeSeconds) {
    auto host = std::make_shared<audio::NullHost>();
    DeviceResolutionCache cache(host);
    const Source mic = audio_source("tandra.audio_input", "usb");
    const auto start = std::chrono::steady_clock::now();
    const audio::InputKind missing = problem("the device it used (usb) isn't connected");
    EXPECT_EQ(cache.resolve_audio_source_capture(mic, start), missing);
    host->add_device(device("null:usb_mic", "USB Mic", true));
    EXPECT_EQ(cache.resolve_audio_source_capture(mic, start + 2999ms), missing);
    EXPECT_EQ(cache.resolve_audio_source_capture(mic, start + 3s), device_kind("null:usb_mic"));
    // A device found stays found while it is kept.
    host->remove_device("null:usb_mic");
    EXPECT_EQ(cache.resolve_audio_source_capture(mic, start + 10s), device_kind("null:usb_mic"));
}

TEST(ResolveAudioSourceCapture, SourcesOnTheDefaultOutputFollowItWhenItChanges) {
    auto host = std::make_shared<audio::NullHost>();
    host->add_device(device("null:speakers", "Speakers", false));
    host->add_device(device("null:headset", "Headset", false));
    host->set_default_output("null:speakers");
    DeviceResolutionCache cache(host);
    const Source desktop = audio_source("tandra.audio_output", "default");
    const Source fixed = audio_source("tandra.audio_output", "speakers");
    const auto now = std::chrono::steady_clock::now();
    EXPECT_EQ(cache.resolve_audio_source_capture(desktop, now), device_kind("null:speakers"));
    EXPECT_EQ(cache.resolve_audio_source_capture(fixed, now), device_kind("null:speakers"));
    host->set_default_output("null:headset");
    cache.forget_default_references();
    EXPECT_EQ(cache.resolve_audio_source_capture(desktop, now), device_kind("null:headset"));
    EXPECT_EQ(cache.resolve_audio_source_capture(fixed, now), device_kind("null:speakers"));
}

TEST(ResolveAudioSourceCapture, WithoutASoundServerTheReferenceWaitsAsItIs) {
    DeviceResolutionCache cache(nullptr);
    const auto now = std::chrono::steady_clock::now();
    EXPECT_EQ(cache.resolve_audio_source_capture(audio_source("tandra.audio_input", "usb"), now),
              device_kind("usb"));
}

}  // namespace
}  // namespace tandra
