#include "audio/device_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/audio_engine.h"
#include "audio/null_host.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

AudioDevice null_device(std::string id, bool input) {
    AudioDevice device;
    device.id = std::move(id);
    device.name = device.id;
    device.is_input = input;
    device.is_output = !input;
    device.identity.id = device.id;
    return device;
}

// Waits up to `limit` for `done`.
template <typename Done>
bool eventually(Done done, std::chrono::milliseconds limit = 2s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(DeviceThread, AnInputWhoseDeviceIsPulledOutWaitsAndReopensWhenItReturns) {
    auto host = std::make_shared<NullHost>();
    host->add_device(null_device("null:mic", true));
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    InputPlan plan;
    plan.id = "m";
    plan.name = "m";
    plan.kind = input_kind::Device{"null:mic"};
    audio.set_audio_inputs({plan});
    ASSERT_TRUE(eventually([&] { return host->is_open("null:mic"); }));

    host->remove_device("null:mic");
    ASSERT_TRUE(eventually([&] { return !host->is_open("null:mic"); }));

    host->add_device(null_device("null:mic", true));
    EXPECT_TRUE(eventually([&] { return host->is_open("null:mic"); }, 5s));
}

TEST(DeviceThread, AMonitorDeviceThatIsMissingIsTriedAgainUntilItIsPluggedIn) {
    auto host = std::make_shared<NullHost>();
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    audio.set_monitor_device(0, "null:phones");
    ASSERT_TRUE(eventually([&] { return audio.monitor_device_error(0).has_value(); }));
    EXPECT_EQ(audio.monitor_device_error(0), "the monitoring device isn't connected");

    host->add_device(null_device("null:phones", false));
    ASSERT_TRUE(eventually([&] { return host->is_playing("null:phones"); }, 5s));
    EXPECT_TRUE(eventually([&] { return !audio.monitor_device_error(0).has_value(); }));

    // Pulled out, the bus's stream closes and the bus waits for the device again.
    host->remove_device("null:phones");
    EXPECT_TRUE(eventually([&] { return !host->is_playing("null:phones"); }));
    EXPECT_TRUE(eventually([&] { return audio.monitor_device_error(0).has_value(); }, 5s));
}

}  // namespace
}  // namespace tandra::audio
