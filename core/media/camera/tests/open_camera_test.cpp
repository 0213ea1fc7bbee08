#include <gtest/gtest.h>

#include "media/camera/open_camera.h"

namespace tandra {
namespace {

TEST(OpenCamera, ADeviceNoLongerInTheTreeIsNotOpened) {
    const CaptureDevice gone{"/dev/video-gone", "Gone Camera", {}};
    std::vector<std::string> log;
    GateServices services = camera_gate_services(gone, {}, {}, "/nonexistent-root");
    EXPECT_FALSE(services.still_listed());
    const auto result = open_camera("Cam", gone, {}, {}, new_stop_flag());
    ASSERT_FALSE(result);
    EXPECT_EQ(std::get<open_failures::Failed>(result.error()).message,
              "The device changed while opening; waiting to reconnect");
}

TEST(OpenCamera, AttemptsFollowTheCanvas) {
    const CaptureDevice device{"/dev/video0", "Camera", {}};
    const GateServices services = camera_gate_services(device, {}, {30, 1920, 1080});
    const std::vector<CaptureMode> modes = {
        {"NV12", capture_rates::Single{60}, 60, 1920, 1080},
        {"NV12", capture_rates::Single{30}, 30, 1280, 720},
    };
    const auto attempts = services.order(modes);
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].fps, 30);
    EXPECT_EQ(attempts[2].fps, 60);
    EXPECT_FALSE(services.is_virtual());
}

}  // namespace
}  // namespace tandra
