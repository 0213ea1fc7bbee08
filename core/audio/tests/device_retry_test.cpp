#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/engine/audio_engine.h"
#include "audio/devices/null_host.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

TEST(DeviceRetry, AMissingDeviceIsOpenedWithinASecondOfItsReturnWhateverItsBackOff) {
    auto host = std::make_shared<NullHost>();
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    InputPlan plan;
    plan.id = "late";
    plan.name = "Late microphone";
    plan.kind = input_kind::Device{"null:late"};
    (*engine)->set_audio_inputs({plan});
    // Tried at once, after 1 s and after 2 more: the next try is 4 s away.
    std::this_thread::sleep_for(3200ms);

    AudioDevice device;
    device.id = "null:late";
    device.name = "Late";
    device.is_input = true;
    device.identity.id = device.id;
    host->add_device(device);
    const auto plugged = std::chrono::steady_clock::now();
    while (!host->is_open("null:late") && std::chrono::steady_clock::now() - plugged < 3s) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(host->is_open("null:late"));
    EXPECT_LT(std::chrono::steady_clock::now() - plugged, 1500ms);
}

}  // namespace
}  // namespace tandra::audio
