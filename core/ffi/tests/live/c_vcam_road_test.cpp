// The virtual camera through the C interface on this system: without a v4l2loopback device the
// camera is not available, and with a plain file standing in for the device (the test hooks) the
// renderer's program reaches it as whole packed 4:2:2 pictures of the camera's size. Also the
// camera's size from the canvas.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ffi/tests/live/live_road.h"
#include "live/vcam_control.h"

namespace tandra::live_road {
namespace {

TEST(VcamRoad, TheCamerasSizeKeepsTheCanvasShapeWithinTenEightyLines) {
    EXPECT_EQ(live::vcam_size(1920, 1080), (live::VcamSize{1920, 1080}));
    EXPECT_EQ(live::vcam_size(3840, 2160), (live::VcamSize{1920, 1080}));
    EXPECT_EQ(live::vcam_size(1080, 1920), (live::VcamSize{606, 1080}));
    EXPECT_EQ(live::vcam_size(1, 720), (live::VcamSize{2, 720}));
    EXPECT_EQ(live::vcam_size(1279, 719), (live::VcamSize{1278, 718}));  // odd sides round down
    EXPECT_EQ(live::vcam_size(1921, 1081), (live::VcamSize{1918, 1080}));
    EXPECT_EQ(live::vcam_size(0, 0), (live::VcamSize{2, 2}));
}

TEST(VcamRoad, WithoutALoopbackDeviceTheCameraIsNotAvailable) {
    ::unsetenv("TANDRA_TEST_VCAM_FILE");
    // This machine's kernel has no loopback module loaded (CI cannot load one).
    const json::Value ready = answer_of(core_vcam_ready());
    if (ready.find("ready") == nullptr) {
        EXPECT_EQ(json::to_compact_text(ready),
                  R"({"error":"The virtual camera is not available on this system: it needs the )"
                  R"(v4l2loopback kernel module (install v4l2loopback-dkms and load the module )"
                  R"(with exclusive_caps=1).","needs_setup":false})");
        EXPECT_EQ(json::to_compact_text(answer_of(core_vcam_setup())), json::to_compact_text(ready));
        OnAir air;
        ASSERT_NE(air.core, nullptr);
        EXPECT_EQ(json::to_compact_text(answer_of(core_vcam_start(air.core.get(), air.renderer))),
                  json::to_compact_text(ready));
        EXPECT_EQ(ffi_testing::take(core_vcam_status(air.core.get())), "null");
    }
    EXPECT_EQ(text_of(answer_of(core_vcam_start(nullptr, nullptr)), "error"), "bad arguments");
    EXPECT_EQ(text_of(answer_of(core_vcam_stop(nullptr)), "error"), "bad arguments");
}

// The environment changes only while no thread of a core runs: getenv is not safe beside setenv.
class VcamFileHooks {
  public:
    explicit VcamFileHooks(const std::filesystem::path& device) {
        ::setenv("TANDRA_TEST_HOOKS", "1", 1);
        ::setenv("TANDRA_TEST_VCAM_FILE", device.c_str(), 1);
    }
    ~VcamFileHooks() {
        ::unsetenv("TANDRA_TEST_VCAM_FILE");
        ::unsetenv("TANDRA_TEST_HOOKS");
    }
    VcamFileHooks(const VcamFileHooks&) = delete;
    VcamFileHooks& operator=(const VcamFileHooks&) = delete;
};

TEST(VcamRoad, TheProgramIsWrittenToTheDeviceAsWholePictures) {
    ffi_testing::ScratchFolder devices;
    const std::filesystem::path device = devices.path() / "video9";
    VcamFileHooks hooks(device);
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    EXPECT_EQ(json::to_compact_text(answer_of(core_vcam_ready())), R"({"ready":true})");
    const json::Value started = answer_of(core_vcam_start(air.core.get(), air.renderer));
    ASSERT_NE(started.find("ok"), nullptr) << json::to_compact_text(started);
    EXPECT_EQ(text_of(started, "device"), device.string());
    EXPECT_EQ(number_of(started, "width"), canvas_width);
    EXPECT_EQ(number_of(started, "height"), canvas_height);
    EXPECT_EQ(text_of(answer_of(core_vcam_start(air.core.get(), air.renderer)), "error"),
              "the virtual camera is already on");

    json::Value status;
    EXPECT_TRUE(wait_for([&] {
        status = answer_of(core_vcam_status(air.core.get()));
        return number_of(status, "frames") >= 10;
    })) << json::to_compact_text(status);
    EXPECT_TRUE(status.find("error")->is_null()) << json::to_compact_text(status);
    // The camera's own control asks under another name and gets the same answer.
    const json::Value requested = answer_of(core_vcam_request(air.core.get()));
    EXPECT_EQ(text_of(requested, "device"), device.string());
    EXPECT_EQ(number_of(requested, "width"), canvas_width);

    const json::Value stopped = answer_of(core_vcam_stop(air.core.get()));
    const uint64_t frames = number_of(stopped, "frames");
    EXPECT_GE(frames, 10u) << json::to_compact_text(stopped);
    EXPECT_EQ(text_of(answer_of(core_vcam_stop(air.core.get())), "error"),
              "the virtual camera is off");
    EXPECT_EQ(ffi_testing::take(core_vcam_status(air.core.get())), "null");
    EXPECT_EQ(ffi_testing::take(core_vcam_request(air.core.get())), "null");
    // Every picture whole: width × height × 2 bytes each.
    EXPECT_EQ(std::filesystem::file_size(device),
              frames * uint64_t{canvas_width} * canvas_height * 2);
}

}  // namespace
}  // namespace tandra::live_road
