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

}  // namespace
}  // namespace tandra::vcam
