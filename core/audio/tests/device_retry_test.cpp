#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/engine/audio_engine.h"
#include "audio/devices/null_host.h"
#include "testing/poll_until.h"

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
    const auto asked = std::chrono::steady_clock::now();
    (*engine)->set_audio_inputs({plan});
    // Tried at once, after 1 s and after 2 more: the next try is 4 s away. (A slow machine may
    // have tried less often by now, which leaves the back-off shorter, never longer.)
    std::this_thread::sleep_for(3200ms);

    AudioDevice device;
    device.id = "null:late";
    device.name = "Late";
    device.is_input = true;
    device.identity.id = device.id;
    host->add_device(device);
    ASSERT_TRUE(poll_until([&] { return host->is_open("null:late"); }));
    // Opened by the device list's once-a-second look, not by the back-off: its next try comes
    // no sooner than 1 + 2 + 4 s after the first.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 7s);
}

}  // namespace
}  // namespace tandra::audio
