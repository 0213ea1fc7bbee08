#include "output/virtual_camera/loopback_camera.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tandra::vcam {
namespace {

namespace fs = std::filesystem;

// A device folder with no loopback device: nothing, or video files of other kinds (here plain
// files, which answer no capability query).
TEST(LoopbackCamera, WithoutALoopbackDeviceTheCameraIsNotAvailable) {
    const fs::path dev = fs::temp_directory_path() / "tandra-vcam-dev";
    fs::remove_all(dev);
    fs::create_directories(dev);
    for (const bool with_others : {false, true}) {
        if (with_others) {
            std::ofstream(dev / "video0") << "";
            std::ofstream(dev / "video7") << "";
        }
        const auto camera = open_loopback_camera(dev, 1280, 720);
        ASSERT_FALSE(camera);
        EXPECT_EQ(camera.error().message, not_available);
    }
    fs::remove_all(dev);
    EXPECT_EQ(open_loopback_camera(dev, 1280, 720).error().message, not_available);
}

TEST(LoopbackCamera, TheCameraTakesTheCanvasWithinTenEightyLinesEvenSidesAndAWholeRate) {
    struct Case {
        uint32_t width, height, rate_numerator, rate_denominator;
        CameraForm form;
    };
    const Case cases[] = {
        {3840, 2160, 60, 1, {1920, 1080, 60, 1}},
        {1920, 1080, 30000, 1001, {1920, 1080, 30000, 1001}},
        {1279, 719, 30, 1, {1278, 718, 30, 1}},  // odd sides round down
        {1080, 1920, 30, 1, {606, 1080, 30, 1}},
        {1, 1, 0, 0, {2, 2, 1, 1}},  // a 0/0 rate is 1/1
        {0, 0, 25, 0, {2, 2, 25, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(camera_form(c.width, c.height, c.rate_numerator, c.rate_denominator), c.form)
            << c.width << "x" << c.height << " @ " << c.rate_numerator << "/" << c.rate_denominator;
    }
}

}  // namespace
}  // namespace tandra::vcam
