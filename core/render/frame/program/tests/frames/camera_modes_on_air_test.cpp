// Cameras drawn in program frames open at the mode their settings ask for on the canvas they are
// drawn on: another mode closes what is open, or calls off what is opening, and opens again; an
// open stuck in its driver is called off after 45 s of frame time and tried again, its thread
// joined rather than left running; nothing is opened while cameras may not be used; a camera the
// frame does not show takes and converts nothing, and a frame handed over twice goes up once. The
// device itself is the test's stand-in, behind the feed's opener.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/permissions/capture_permissions.h"
#include "render/frame/program/feeds/media_feed.h"
#include "clock/sources/source_info_tables.h"
#include "render/frame/program/tests/frames/live_source_rig.h"
#include "render/frame/program/tests/frames/stand_in_capture.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using namespace tandra::clip_testing;

// The device behind the feed's opener: each open is noted with what it asked for, and opens the
// stand-in capture, unless the test holds the driver, which then keeps the open until let go.
struct StandInDriver {
    StandInCapture capture;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<clock::CameraOpen> asked;
    std::vector<CancelFlag> stops;
    bool held = false;
    int returned = 0;

    clock::CameraOpener opener() {
        return [this](const clock::CameraOpen& open, const CancelFlag& stop) -> CaptureOutcome {
            std::unique_lock guard(lock);
            asked.push_back(open);
            stops.push_back(stop);
            changed.notify_all();
            changed.wait(guard, [&] { return !held; });
            ++returned;
            changed.notify_all();
            return capture.handle();
        };
    }
    // Waits for the opener thread to have been asked `count` times in all.
    void wait_asked(size_t count) {
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(30),
                                     [&] { return asked.size() >= count; }))
            << "asked " << asked.size() << " times";
    }
    // The opens from now on stay in the driver until let go.
    void hold() {
        std::scoped_lock guard(lock);
        held = true;
    }
    void let_go() {
        std::scoped_lock guard(lock);
        held = false;
        changed.notify_all();
    }
    size_t asked_count() {
        std::scoped_lock guard(lock);
        return asked.size();
    }
};

// A rig whose camera opens through `driver`, with the camera's settings as given.
std::unique_ptr<Rig> camera_rig(StandInDriver& driver, const std::string& resolution,
                                const std::string& fps) {
    auto rig = std::make_unique<Rig>([&driver](const Source& source) {
        return clock::open_camera_feed(clock::camera_open_of(source, {60, 0, 0}), driver.opener());
    });
    rig->add_live("tandra.camera", "device_path", "/dev/video-stand-in");
    set_source_property(rig->state, rig->source, "capture_resolution",
                        Value(PropertyText{resolution}));
    set_source_property(rig->state, rig->source, "capture_fps", Value(PropertyText{fps}));
    return rig;
}

std::string status_of(Rig& rig) {
    clock::SourceInfoTables tables;
    rig.renderer->record_source_info(tables);
    return tables.messages[rig.source];
}

bool said(const std::string& log, const std::string& line) {
    return log.find(line + "\n") != std::string::npos;
}

struct KeyCase {
    const char* name;
    std::function<void(Source&, CameraCanvas&)> change;
    bool same_open;
};

class CameraOpenKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CameraOpenKeys, AChangeOfTheModeOrOfTheCanvasUnderAnAutoModeIsAnotherOpen) {
    Source source;
    source.type_id = "tandra.camera";
    source.props.values["device_path"] = Value(PropertyPath{"/dev/video2"});
    source.props.values["capture_resolution"] = Value(PropertyText{"auto"});
    CameraCanvas canvas{30, 1920, 1080};
    const std::string before = clock::camera_open_key(clock::camera_open_of(source, canvas));
    GetParam().change(source, canvas);
    const std::string after = clock::camera_open_key(clock::camera_open_of(source, canvas));
    EXPECT_EQ(before == after, GetParam().same_open);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CameraOpenKeys,
    ::testing::Values(
        KeyCase{"NothingChanged", [](Source&, CameraCanvas&) {}, true},
        KeyCase{"AnUnsetRateReadsAsAuto",
                [](Source& s, CameraCanvas&) {
                    s.props.values["capture_fps"] = Value(PropertyText{"auto"});
                },
                true},
        KeyCase{"ARateThatIsNotTextReadsAsAuto",
                [](Source& s, CameraCanvas&) { s.props.values["capture_fps"] = Value(30.0); },
                true},
        KeyCase{"AnotherResolution",
                [](Source& s, CameraCanvas&) {
                    s.props.values["capture_resolution"] = Value(PropertyText{"1280x720"});
                },
                false},
        KeyCase{"AnotherRate",
                [](Source& s, CameraCanvas&) {
                    s.props.values["capture_fps"] = Value(PropertyText{"25"});
                },
                false},
        KeyCase{"TheCanvasResized",
                [](Source&, CameraCanvas& c) {
                    c.width = 1280;
                    c.height = 720;
                },
                false},
        KeyCase{"TheCanvasAtAnotherRate", [](Source&, CameraCanvas& c) { c.rate = 60; }, false},
        KeyCase{"AnotherDevice",
                [](Source& s, CameraCanvas&) {
                    s.props.values["device_path"] = Value(PropertyPath{"/dev/video3"});
                },
                false},
        KeyCase{"AnotherPathBesideTheDeviceText",
                [](Source& s, CameraCanvas&) {
                    s.props.values["device"] = Value(PropertyText{"HD Webcam C920"});
                    s.props.values["device_path"] = Value(PropertyPath{"/dev/video3"});
                },
                false},
        KeyCase{"ItsOwnSoundAskedFor",
                [](Source& s, CameraCanvas&) {
                    s.props.values["audio_device"] = Value(PropertyText{"auto"});
                },
                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraOpens, TheSettingsModeAndTheMainCanvasAreWhatTheDeviceIsAskedFor) {
    ModelState state = new_collection(1280, 720, 25, "Cameras");
    const CameraCanvas canvas = clock::camera_canvas_of(state);
    EXPECT_EQ(canvas.rate, 25);
    EXPECT_EQ(canvas.width, 1280u);
    EXPECT_EQ(canvas.height, 720u);
    const CameraCanvas none = clock::camera_canvas_of(ModelState{});
    EXPECT_EQ(none.rate, 60) << "60 frames a second without a main canvas";
    EXPECT_EQ(none.width, 0u);

    Source source;
    source.type_id = "tandra.camera";
    source.props.values["device"] = Value(PropertyText{"/dev/video4"});
    source.props.values["capture_resolution"] = Value(PropertyText{"1920 \u00d7 1080"});
    source.props.values["capture_fps"] = Value(PropertyText{"29.97"});
    const clock::CameraOpen open = clock::camera_open_of(source, canvas);
    EXPECT_EQ(open.device, "/dev/video4");
    ASSERT_TRUE(open.mode.size);
    EXPECT_EQ(open.mode.size->width, 1920u);
    EXPECT_EQ(open.mode.size->height, 1080u);
    EXPECT_EQ(open.mode.rate, 29.97);
}

TEST(CameraOpens, ANewResolutionClosesTheOpenCameraAndOpensItAtTheNewMode) {
    StandInDriver driver;
    std::unique_ptr<Rig> rig = camera_rig(driver, "1280x720", "30");
    driver.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);
    rig->shows_soon(on_air_green, start_ms);
    ASSERT_EQ(driver.asked_count(), 1u);
    {
        const clock::CameraOpen& first = driver.asked[0];
        ASSERT_TRUE(first.mode.size);
        EXPECT_EQ(first.mode.size->width, 1280u);
        EXPECT_EQ(first.mode.rate, 30);
        EXPECT_EQ(first.canvas.width, 64u) << "the rig's canvas is 64 x 36 at 30 a second";
        EXPECT_EQ(first.canvas.height, 36u);
        EXPECT_EQ(first.canvas.rate, 30);
    }

    set_source_property(rig->state, rig->source, "capture_resolution",
                        Value(PropertyText{"640x480"}));
    driver.hold();  // the new open stays in the driver for now
    ::testing::internal::CaptureStderr();
    const std::vector<uint8_t> closed = rig->frame_pixels(++rig->now_ms);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said(log, "capture: \"Live source\" closed: its device or mode setting changed"))
        << log;
    EXPECT_FALSE(near(Rig::at(closed, 0, 0), on_air_green)) << "the old mode's picture went";
    driver.wait_asked(2);
    ASSERT_TRUE(driver.asked[1].mode.size);
    EXPECT_EQ(driver.asked[1].mode.size->width, 640u);
    EXPECT_EQ(*rig->opened, 1) << "the same feed opens its device again";

    driver.let_go();
    driver.capture.deliver_rgba(4, 4, 4 * 4 * 4, red);
    rig->shows_soon(red, rig->now_ms);
    EXPECT_EQ(driver.asked_count(), 2u);
}

TEST(CameraOpens, AModeChangedWhileOpeningCallsThatOpenOffAndOpensAtTheNewMode) {
    StandInDriver driver;
    driver.hold();
    std::unique_ptr<Rig> rig = camera_rig(driver, "auto", "auto");
    rig->frame_pixels(start_ms);
    driver.wait_asked(1);
    set_source_property(rig->state, rig->source, "capture_fps", Value(PropertyText{"60"}));
    ::testing::internal::CaptureStderr();
    rig->frame_pixels(start_ms + 1500);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said(log,
                     "capture: \"Live source\" was switched to another device or mode while "
                     "opening; called that open off after 1.5 s"))
        << log;
    driver.wait_asked(2);
    EXPECT_TRUE(cancel_flag_is_set(driver.stops[0])) << "the first open is told to stop";
    EXPECT_FALSE(cancel_flag_is_set(driver.stops[1]));
    EXPECT_EQ(driver.asked[1].mode.rate, 60);
    driver.let_go();
    driver.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);
    rig->shows_soon(on_air_green, start_ms + 1500);
}

TEST(CameraOpens, AnOpenStuckInItsDriverIsGivenUpAfter45SecondsAndTriedAgainLater) {
    StandInDriver driver;
    driver.hold();
    std::unique_ptr<Rig> rig = camera_rig(driver, "auto", "auto");
    rig->frame_pixels(start_ms);
    driver.wait_asked(1);

    ::testing::internal::CaptureStderr();
    rig->frame_pixels(start_ms + 44'999);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("capture: "), std::string::npos);
    EXPECT_FALSE(cancel_flag_is_set(driver.stops[0])) << "still within its 45 s";

    ::testing::internal::CaptureStderr();
    rig->frame_pixels(start_ms + 45'000);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said(log,
                     "capture: \"Live source\" didn't finish opening in 45 s (stuck in the "
                     "device's driver); called it off, trying again in 2 s"))
        << log;
    EXPECT_TRUE(cancel_flag_is_set(driver.stops[0]));
    EXPECT_EQ(status_of(*rig),
              "The device didn't finish opening. Studio keeps trying; if it stays this way, "
              "unplug it or restart the app that provides it.");

    // Tried again once its wait is over, while the stuck open is still in the driver.
    rig->frame_pixels(start_ms + 46'999);
    EXPECT_EQ(driver.asked_count(), 1u);
    rig->frame_pixels(start_ms + 47'000);
    driver.wait_asked(2);

    // The camera goes while both opens are in the driver: its going waits for them.
    std::latch going{1};
    std::jthread releaser([&] {
        going.wait();
        driver.let_go();
    });
    going.count_down();
    rig.reset();
    std::scoped_lock hold(driver.lock);
    EXPECT_EQ(driver.returned, 2) << "both opener threads ended before the camera was gone";
}

TEST(CameraOpens, NothingIsOpenedOrToldWhileCamerasMayNotBeUsed) {
    struct Allowed {
        ~Allowed() { set_camera_permission(true); }
    } restore;
    set_camera_permission(false);
    StandInDriver driver;
    std::unique_ptr<Rig> rig = camera_rig(driver, "auto", "auto");
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) {
        rig->frame_pixels(start_ms + i * 1000);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("capture: "), std::string::npos);
    EXPECT_EQ(driver.asked_count(), 0u);

    set_camera_permission(true);
    driver.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);
    rig->shows_soon(on_air_green, start_ms + 5000);
    EXPECT_EQ(driver.asked_count(), 1u);
}

std::optional<clock::SourcePictureSize> size_of(Rig& rig) {
    clock::SourceInfoTables tables;
    rig.renderer->record_source_info(tables);
    if (auto found = tables.sizes.find(rig.source); found != tables.sizes.end()) {
        return found->second;
    }
    return std::nullopt;
}

void show_layer(Rig& rig, bool shown) {
    change_layer(rig.state, rig.scene, rig.layer, [shown](Item& item) { item.visible = shown; });
}

TEST(CameraPictureWanted, AHiddenCameraTellsItsCaptureAndTakesNothingUntilShownAgain) {
    StandInDriver driver;
    std::unique_ptr<Rig> rig = camera_rig(driver, "auto", "auto");
    driver.capture.deliver_rgba(8, 6, 8 * 6 * 4, on_air_green);
    rig->shows_soon(on_air_green, start_ms);
    EXPECT_TRUE(driver.capture.shared->picture_wanted);

    show_layer(*rig, false);
    rig->frame_pixels(++rig->now_ms);
    EXPECT_FALSE(driver.capture.shared->picture_wanted) << "the capture converts nothing";
    driver.capture.deliver_rgba(4, 4, 4 * 4 * 4, red);
    for (int i = 0; i < 3; ++i) {
        rig->frame_pixels(++rig->now_ms);
    }
    EXPECT_EQ(size_of(*rig), (clock::SourcePictureSize{8, 6})) << "no picture taken while hidden";
    EXPECT_EQ(*rig->open_now, 1) << "the camera stays open while hidden";
    EXPECT_EQ(driver.asked_count(), 1u);

    show_layer(*rig, true);
    rig->shows_soon(red, rig->now_ms);
    EXPECT_TRUE(driver.capture.shared->picture_wanted);
    EXPECT_EQ(size_of(*rig), (clock::SourcePictureSize{4, 4}));
}

TEST(CameraPictureWanted, AFrameHandedOverAgainUnderItsNumberIsNotUploadedTwice) {
    StandInDriver driver;
    std::unique_ptr<Rig> rig = camera_rig(driver, "auto", "auto");
    driver.capture.deliver_rgba(8, 6, 8 * 6 * 4, on_air_green);
    rig->shows_soon(on_air_green, start_ms);

    driver.capture.deliver_rgba_again(4, 4, red);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(near(Rig::at(rig->frame_pixels(++rig->now_ms), 0, 0), on_air_green));
    }
    EXPECT_EQ(size_of(*rig), (clock::SourcePictureSize{8, 6}));

    driver.capture.deliver_rgba(4, 4, 4 * 4 * 4, red);
    rig->shows_soon(red, rig->now_ms);
    EXPECT_EQ(size_of(*rig), (clock::SourcePictureSize{4, 4}));
}

}  // namespace
}  // namespace tandra
