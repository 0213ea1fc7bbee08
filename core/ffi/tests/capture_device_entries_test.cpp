// The capture-device answers through the C interface: texts in, JSON arrays out, never an error.

#include <gtest/gtest.h>

#include <string>

#include "c_interface_support.h"
#include "capture/devices/capture_device_answers.h"
#include "ffi/tandra_core.h"
#include "json/write.h"
#include "media/devices/capture_devices.h"

namespace tandra {
namespace {

using ffi_testing::take;

TEST(CaptureDeviceEntries, TheDeviceListIsThisSystemsDeviceTree) {
    EXPECT_EQ(take(core_capture_devices()),
              json::to_compact_text(capture_device_entries(list_capture_devices())));
}

TEST(CaptureDeviceEntries, AbsentOrUnreadableTextsAnswerAnEmptyList) {
    const char not_utf8[] = {'\xff', '\xfe', 0};
    EXPECT_EQ(take(core_capture_device_modes(nullptr, nullptr)), "[]");
    EXPECT_EQ(take(core_capture_device_modes(not_utf8, "")), "[]");
    EXPECT_EQ(take(core_capture_device_modes("No Such Camera Anywhere", "")), "[]");
    EXPECT_EQ(take(core_capture_rate_options(nullptr, nullptr)), "[]");
    EXPECT_EQ(take(core_capture_rate_options(not_utf8, "1920x1080")), "[]");
    EXPECT_EQ(take(core_capture_rate_options("[]", "1920x1080")), "[]");
}

TEST(CaptureDeviceEntries, RateOptionsOfAModeSentBack) {
    const char* modes = R"([{"format":"YUYV","fps":30,"height":720,"width":1280}])";
    EXPECT_EQ(take(core_capture_rate_options(modes, "1280\u00D7720")),
              R"([{"fps":30.0,"from":30.0,"native":true},{"fps":25.0,"from":30.0,"native":false},)"
              R"({"fps":24.0,"from":30.0,"native":false},{"fps":20.0,"from":30.0,"native":false},)"
              R"({"fps":15.0,"from":30.0,"native":false},{"fps":10.0,"from":30.0,"native":false}])");
}

TEST(CaptureDeviceEntries, FrameRateChoicesTakeEveryMode) {
    const char* modes = R"([{"format":"YUYV","fps":30,"height":720,"width":1280},)"
                        R"({"format":"MJPEG","fps":60,"height":1080,"width":1920}])";
    EXPECT_EQ(take(core_frame_rate_choices(modes)), take(core_capture_rate_options(modes, "")));
    EXPECT_EQ(take(core_frame_rate_choices(modes)),
              R"([{"fps":60.0,"from":60.0,"native":true},{"fps":50.0,"from":60.0,"native":false},)"
              R"({"fps":30.0,"from":30.0,"native":true},{"fps":25.0,"from":60.0,"native":false},)"
              R"({"fps":24.0,"from":60.0,"native":false},{"fps":20.0,"from":60.0,"native":false},)"
              R"({"fps":15.0,"from":60.0,"native":false},{"fps":10.0,"from":60.0,"native":false}])");
    EXPECT_EQ(take(core_frame_rate_choices(nullptr)), "[]");
}

}  // namespace
}  // namespace tandra
