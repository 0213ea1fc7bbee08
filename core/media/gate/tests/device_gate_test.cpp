#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/gate/attempts.h"
#include "media/gate/device_gate.h"
#include "media/modes/mode_choice.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

CaptureMode mode(uint32_t width, uint32_t height, double fps, std::string format = "NV12") {
    return CaptureMode{std::move(format), capture_rates::Any{}, fps, width, height};
}

std::unique_ptr<CaptureHandle> fake_handle() {
    return std::make_unique<CaptureHandle>(std::make_shared<CaptureShared>(),
                                           interrupt_guard_new(5, 0, cancel_flag_new()),
                                           std::make_shared<DeviceGate>());
}

// A device whose opens answer from a script, in order; the default mode is the request without
// a size.
struct FakeDevice {
    std::vector<CaptureMode> modes;
    std::vector<MediaOpenError> failures;  // the opens' answers while they last; then it opens
    bool is_virtual = false;
    bool listed = true;
    std::vector<std::string> log;
    std::vector<CaptureRequest> opens;
    int forgotten = 0;

    GateServices services() {
        return GateServices{
            [this] { return listed; },
            [this] { return is_virtual; },
            [this](const CancelFlag&) { return modes; },
            [this] { ++forgotten; },
            [](const std::vector<CaptureMode>& listed_modes) { return listed_modes; },
            [this](const CaptureRequest& request, const CancelFlag&) -> CaptureOutcome {
                opens.push_back(request);
                if (opens.size() <= failures.size()) {
                    return std::unexpected(failures[opens.size() - 1]);
                }
                return fake_handle();
            },
            [this](const std::string& line) { log.push_back(line); },
        };
    }
};

open_failures::Failed refused(std::string path = "cam") {
    return {std::move(path), "Invalid argument"};
}

TEST(Attempts, LabelsAndSameness) {
    EXPECT_EQ(mode_label(mode(1920, 1080, 30)), "1920x1080 @ 30 fps (NV12)");
    EXPECT_EQ(mode_label(mode(1280, 720, 29.97, "")), "1280x720 @ 29.97 fps");
    EXPECT_TRUE(same_attempt(mode(640, 480, 30), mode(640, 480, 30)));
    EXPECT_FALSE(same_attempt(mode(640, 480, 30), mode(640, 480, 30, "YUY2")));
    EXPECT_FALSE(same_attempt(mode(640, 480, NAN), mode(640, 480, NAN)));
    CaptureMode ranged = mode(640, 480, 30);
    ranged.rates = capture_rates::Range{5};
    EXPECT_FALSE(same_attempt(ranged, mode(640, 480, 30)));
}

TEST(DeviceGate, AVanishedDeviceFailsWithoutTouchingItsSlot) {
    FakeDevice device;
    device.listed = false;
    const auto result =
        open_through_gate("Cam", "gate-vanished", {}, cancel_flag_new(), device.services());
    ASSERT_FALSE(result);
    EXPECT_EQ(open_failure_text(result.error()),
              "can't open \"gate-vanished\": The device changed while opening; waiting to "
              "reconnect");
    EXPECT_TRUE(device.opens.empty());
    EXPECT_TRUE(acquire_device_slot("gate-vanished", 0s, cancel_flag_new()));
}

TEST(DeviceGate, ABusySlotIsReportedWithTheTimeWaited) {
    const auto held = acquire_device_slot("gate-busy", 0s, cancel_flag_new());
    FakeDevice device;
    const auto result =
        open_through_gate("Cam", "gate-busy", {}, cancel_flag_new(), device.services(), 20ms);
    ASSERT_FALSE(result);
    const auto& failed = std::get<open_failures::Failed>(result.error());
    EXPECT_TRUE(failed.message.starts_with("still busy after 0.")) << failed.message;
    ASSERT_EQ(device.log.size(), 1u);
    EXPECT_TRUE(device.log[0].ends_with(" s (closing, or being opened); trying again later"));
}

TEST(DeviceGate, ThreeModesAreTriedAndThenTheDefaultMode) {
    FakeDevice device;
    device.modes = {mode(1920, 1080, 30), mode(1920, 1080, 30), mode(1280, 720, 30),
                    mode(640, 480, 30), mode(320, 240, 30)};
    device.failures = {refused(), refused(), refused()};
    const auto result = open_through_gate("Cam", "gate-three", {.rate = 25.0}, cancel_flag_new(),
                                          device.services());
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->mode);
    ASSERT_EQ(device.opens.size(), 4u);  // the repeated 1920x1080 was not tried again
    EXPECT_EQ(device.opens[1].size->width, 1280u);
    EXPECT_EQ(device.opens[2].size->width, 640u);
    EXPECT_FALSE(device.opens[3].size);
    EXPECT_EQ(device.opens[3].keep_fps, 25.0);
    const std::vector<std::string> expected = {
        "capture: \"Cam\" won't open at 1920x1080 @ 30 fps (NV12) (can't open \"cam\": Invalid "
        "argument); trying the next",
        "capture: \"Cam\" won't open at 1280x720 @ 30 fps (NV12) (can't open \"cam\": Invalid "
        "argument); trying the next",
        "capture: \"Cam\" won't open at 640x480 @ 30 fps (NV12) (can't open \"cam\": Invalid "
        "argument); opening it as it is",
        "capture: \"Cam\" at the device's default mode",
    };
    EXPECT_EQ(device.log, expected);
    EXPECT_EQ(device.forgotten, 1);
}

TEST(DeviceGate, WithTwoAttemptsTheSecondLineAlreadyTurnsToTheDefault) {
    FakeDevice device;
    device.modes = {mode(1920, 1080, 30), mode(1280, 720, 30)};
    device.failures = {refused(), refused()};
    ASSERT_TRUE(open_through_gate("Cam", "gate-two", {}, cancel_flag_new(), device.services()));
    EXPECT_TRUE(device.log[1].ends_with("opening it as it is")) << device.log[1];
}

TEST(DeviceGate, ATimeOutIsReportedOverALaterFailureAtTheDefaultMode) {
    FakeDevice device;
    device.modes = {mode(1920, 1080, 30)};
    device.failures = {open_failures::TimedOut{"cam", 5.1}, refused()};
    const auto result =
        open_through_gate("Cam", "gate-timeout", {}, cancel_flag_new(), device.services());
    ASSERT_FALSE(result);
    EXPECT_TRUE(std::holds_alternative<open_failures::TimedOut>(result.error()));
}

TEST(DeviceGate, ADeviceInUseStopsTheAttemptsAndDoesNotCountAsAnOpen) {
    FakeDevice device;
    device.modes = {mode(1920, 1080, 30), mode(1280, 720, 30)};
    device.failures = {open_failures::Busy{"cam", "Device or resource busy"}};
    const auto result =
        open_through_gate("Cam", "gate-in-use", {}, cancel_flag_new(), device.services());
    ASSERT_FALSE(result);
    EXPECT_TRUE(std::holds_alternative<open_failures::Busy>(result.error()));
    EXPECT_EQ(device.opens.size(), 1u);
    const auto next = acquire_device_slot("gate-in-use", 0s, cancel_flag_new());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->recent_count(), 1u);
}

TEST(DeviceGate, AVirtualCameraTriesItsDefaultModeFirst) {
    FakeDevice device;
    device.is_virtual = true;
    device.modes = {mode(1920, 1080, 30)};
    const auto opened =
        open_through_gate("Cam", "gate-virtual", {}, cancel_flag_new(), device.services());
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->mode);
    EXPECT_EQ(device.log, std::vector<std::string>{"capture: \"Cam\" at the device's default mode"});

    FakeDevice failing;
    failing.is_virtual = true;
    failing.modes = {mode(1920, 1080, 30)};
    failing.failures = {refused(), refused()};
    const auto result =
        open_through_gate("Cam", "gate-virtual-2", {}, cancel_flag_new(), failing.services());
    ASSERT_FALSE(result);
    EXPECT_EQ(std::get<open_failures::Failed>(result.error()).message,
              "it didn't open as it is or in any mode it lists");
}

TEST(DeviceGate, ADeviceWithoutModesOpensOnceAtItsDefaultMode) {
    FakeDevice device;
    const auto result =
        open_through_gate("Cam", "gate-no-modes", {}, cancel_flag_new(), device.services());
    ASSERT_TRUE(result);
    EXPECT_EQ(device.opens.size(), 1u);
    EXPECT_EQ(device.log.front(), "capture: \"Cam\" lists no modes; opening it as it is");
    EXPECT_EQ(device.forgotten, 0);
}

TEST(DeviceGate, AnOpenedCaptureKeepsTheSlotUntilItsGateIsReleased) {
    FakeDevice device;
    device.modes = {mode(640, 480, 30)};
    auto result = open_through_gate("Cam", "gate-kept", {}, cancel_flag_new(), device.services());
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->mode);
    EXPECT_EQ(result->mode->width, 640u);
    EXPECT_FALSE(acquire_device_slot("gate-kept", 0s, cancel_flag_new()));
    result->handle.reset();
    EXPECT_TRUE(acquire_device_slot("gate-kept", 0s, cancel_flag_new()));
}

TEST(DeviceGate, TheSixthOpenWithinAMinuteIsLogged) {
    FakeDevice device;
    for (int open = 0; open < 6; ++open) {
        device.log.clear();
        ASSERT_TRUE(
            open_through_gate("Cam", "gate-often", {}, cancel_flag_new(), device.services()));
    }
    EXPECT_EQ(device.log.front(), "capture: \"Cam\" opened 6 times in the last minute");
}

}  // namespace
}  // namespace tandra
