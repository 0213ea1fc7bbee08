#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/engine/audio_engine.h"
#include "audio/devices/null_host.h"
#include "testing/poll_until.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

AudioDevice input_device(std::string id, std::string name) {
    AudioDevice device;
    device.id = std::move(id);
    device.name = std::move(name);
    device.is_input = true;
    device.identity.device_class = "audio_input";
    device.identity.id = device.id;
    device.identity.name = device.name;
    return device;
}

InputPlan identity_plan(std::string id, DeviceIdentity identity) {
    InputPlan plan;
    plan.id = std::move(id);
    plan.name = plan.id;
    plan.kind = input_kind::Identity{std::move(identity)};
    plan.tracks = 1;
    plan.on_air = true;
    return plan;
}

// A device that only shares the stored device's name may be another one of the same kind: the
// input waits for the user to reconnect it rather than opening it by guess.
TEST(DeviceIdentityInput, ADeviceFoundByNameOnlyIsNotOpened) {
    auto host = std::make_shared<NullHost>();
    host->add_device(input_device("null:new", "USB Mic"));
    host->add_device(input_device("null:same", "Line"));
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    DeviceIdentity stored = input_device("null:old", "USB Mic").identity;
    // The device session knows sources by their UUID.
    const std::string m = "0190a6b2-34aa-7000-8000-00000000000a";
    audio.set_audio_inputs(
        {identity_plan(m, stored), identity_plan("0190a6b2-34aa-7000-8000-00000000000b",
                                                 input_device("null:same", "Renamed").identity)});
    // The input waits under its stored device's name until the device thread has looked; the
    // other input may open before that look is reported.
    const std::string before_looking = "Waiting for USB Mic";
    std::optional<std::string> text;
    poll_until([&] {
        for (const SourceLevels& levels : audio.audio_levels_snapshot()) {
            if (levels.source == m && levels.state == SourceStatus::Waiting) {
                text = levels.error;
            }
        }
        return text && *text != before_looking && host->is_open("null:same");
    });
    EXPECT_EQ(text, "A matching USB Mic is connected. Reconnect to use it");
    EXPECT_FALSE(host->is_open("null:new"));
    EXPECT_TRUE(host->is_open("null:same"));
}

}  // namespace
}  // namespace tandra::audio
