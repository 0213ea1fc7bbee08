// Cameras drawn in program frames find their device by the identity they recorded, so a camera
// whose device number changed opens that same camera and not whichever took its old number; and
// a capture that brings sound the source does not hear says so once per open. The devices are
// the test's stand-ins, behind the feed's opener.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "render/frame/program/feeds/media_feed.h"
#include "clock/sources/source_info_tables.h"
#include "render/frame/program/tests/frames/live_source_rig.h"
#include "render/frame/program/tests/frames/stand_in_capture.h"
#include "media/capture_device_choice.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_session.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using namespace tandra::clip_testing;

// Two cameras of one model, told apart by their serials and ports.
CaptureDevice desk_cam(std::string path) {
    return CaptureDevice{
        std::move(path), "HD Webcam C920",
        CaptureDeviceFacts{0x046d, 0x082d, "A1B2C3", "HD Pro Webcam C920",
                           "/sys/devices/pci0000:00/usb1/1-2", "usb", std::nullopt}};
}
CaptureDevice shelf_cam(std::string path) {
    return CaptureDevice{
        std::move(path), "HD Webcam C920",
        CaptureDeviceFacts{0x046d, 0x082d, "Z9Y8X7", "HD Pro Webcam C920",
                           "/sys/devices/pci0000:00/usb1/1-4", "usb", std::nullopt}};
}

Value identity_value(const CaptureDevice& device) {
    return Value(PropertyOpaque{identity_to_json(capture_device_identity(device))});
}

std::string status_of(Rig& rig) {
    clock::SourceInfoTables tables;
    rig.renderer->record_source_info(tables);
    return tables.messages[rig.source];
}

size_t times_said(const std::string& log, const std::string& line) {
    size_t count = 0;
    for (size_t at = log.find(line + "\n"); at != std::string::npos;
         at = log.find(line + "\n", at + 1)) {
        ++count;
    }
    return count;
}

// The devices present now, and the capture each open of them gives; the paths opened are noted.
struct StandInDevices {
    std::vector<CaptureDevice> present;
    StandInCapture capture;
    std::mutex lock;
    std::vector<std::string> opened;

    clock::CameraDevices opener() {
        clock::CameraDevices devices;
        devices.list = [this] {
            std::scoped_lock hold(lock);
            return present;
        };
        devices.open = [this](const clock::CameraOpen&, const clock::CameraTarget& target,
                              const CancelFlag&) -> CaptureOutcome {
            std::scoped_lock hold(lock);
            opened.push_back(target.path);
            return capture.handle();
        };
        return devices;
    }
    std::vector<std::string> paths() {
        std::scoped_lock hold(lock);
        return opened;
    }
};

std::unique_ptr<Rig> camera_rig(StandInDevices& devices) {
    auto rig = std::make_unique<Rig>([&devices](const Source& source) {
        return clock::open_camera_feed(clock::camera_open_of(source, {60, 0, 0}), devices.opener());
    });
    return rig;
}

TEST(CameraDevices, ACameraWhoseDeviceWasRenumberedOpensTheSameCamera) {
    StandInDevices devices;
    // Recorded on /dev/video0; since then another camera of the same model took that number.
    devices.present = {shelf_cam("/dev/video0"), desk_cam("/dev/video2")};
    std::unique_ptr<Rig> rig = camera_rig(devices);
    rig->add_live("tandra.camera", "device", "/dev/video0");
    set_source_property(rig->state, rig->source, "device_path", Value(PropertyText{"/dev/video0"}));
    set_source_property(rig->state, rig->source, "device_identity",
                        identity_value(desk_cam("/dev/video0")));
    forget_device_session(rig->source);

    devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);
    rig->shows_soon(on_air_green, start_ms);
    EXPECT_EQ(devices.paths(), std::vector<std::string>{"/dev/video2"});
    forget_device_session(rig->source);
}

TEST(CameraDevices, ACameraWhoseRecordedDeviceIsAwayOpensNoLookalikeAndSaysSo) {
    StandInDevices devices;
    devices.present = {shelf_cam("/dev/video0")};
    std::unique_ptr<Rig> rig = camera_rig(devices);
    rig->add_live("tandra.camera", "device", "/dev/video0");
    set_source_property(rig->state, rig->source, "device_identity",
                        identity_value(desk_cam("/dev/video0")));
    forget_device_session(rig->source);

    ::testing::internal::CaptureStderr();
    poll_until([&] {
        rig->frame_pixels(++rig->now_ms);
        return !status_of(*rig).empty();
    });
    ::testing::internal::GetCapturedStderr();
    // Only a camera of the same model is present: it is named, not opened.
    EXPECT_NE(
        status_of(*rig).find("A matching HD Pro Webcam C920 is connected. Reconnect to use it"),
        std::string::npos)
        << status_of(*rig);
    EXPECT_TRUE(devices.paths().empty()) << "the other camera on its old number is not opened";
    forget_device_session(rig->source);
}

struct TargetCase {
    const char* name;
    std::vector<CaptureDevice> present;
    std::function<void(Source&)> record;
    std::optional<std::string> path;  // none: refused
    bool listed = true;
    std::string refusal = {};
};

class CameraTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(CameraTargets, TheRecordedIdentityElseTheDeviceTextsNameWhatIsOpened) {
    const TargetCase& c = GetParam();
    Source source;
    source.id = parse_uuid("6d1f7a52-35a8-4f34-9d43-1c3e3b6c20aa").value();
    source.type_id = "tandra.camera";
    c.record(source);
    forget_device_session(source.id);
    Result<clock::CameraTarget> target =
        clock::camera_target(clock::camera_open_of(source, {30, 0, 0}), c.present);
    forget_device_session(source.id);
    if (!c.path) {
        ASSERT_FALSE(target);
        EXPECT_EQ(target.error().message, c.refusal);
        return;
    }
    ASSERT_TRUE(target) << target.error().message;
    EXPECT_EQ(target->path, *c.path);
    EXPECT_EQ(target->listed.has_value(), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Records, CameraTargets,
    ::testing::Values(
        TargetCase{"WithoutAnIdentityThePathBesideTheNameIsOpened",
                   {desk_cam("/dev/video0"), shelf_cam("/dev/video2")},
                   [](Source& s) {
                       s.props.values["device"] = Value(PropertyText{"HD Webcam C920"});
                       s.props.values["device_path"] = Value(PropertyText{"/dev/video2"});
                   },
                   "/dev/video2"},
        TargetCase{
            "AnUnlistedPathIsOpenedAsItIs",
            {desk_cam("/dev/video0")},
            [](Source& s) { s.props.values["device_path"] = Value(PropertyPath{"/dev/video9"}); },
            "/dev/video9",
            false},
        TargetCase{"AnIdentityThatKnowsOnlyItsIdOpensTheDeviceByItsTexts",
                   {desk_cam("/dev/video0"), shelf_cam("/dev/video2")},
                   [](Source& s) {
                       s.props.values["device"] = Value(PropertyText{"/dev/video2"});
                       s.props.values["device_identity"] = Value(PropertyOpaque{identity_to_json(
                           new_identity("video", "", "/dev/video2", "/dev/video2"))});
                   },
                   "/dev/video2"},
        TargetCase{"TheRecordedCameraIsFoundOnItsNewNumber",
                   {shelf_cam("/dev/video0"), desk_cam("/dev/video5")},
                   [](Source& s) {
                       s.props.values["device"] = Value(PropertyText{"/dev/video0"});
                       s.props.values["device_identity"] = identity_value(desk_cam("/dev/video0"));
                   },
                   "/dev/video5"},
        TargetCase{"AnIdentityThatNoLongerReadsIsRefusedWithItsText",
                   {desk_cam("/dev/video0")},
                   [](Source& s) {
                       s.props.values["device"] = Value(PropertyText{"/dev/video0"});
                       s.props.values["device_identity"] = Value(PropertyText{"not an identity"});
                   },
                   std::nullopt,
                   false,
                   std::string(invalid_identity_text)}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames until the capture has shown its picture, and a few more; what was logged meanwhile.
std::string frames_until_shown(Rig& rig, const Pixel& colour) {
    ::testing::internal::CaptureStderr();
    rig.shows_soon(colour, rig.now_ms);
    for (int i = 0; i < 5; ++i) {
        rig.frame_pixels(++rig.now_ms);
    }
    rig.now_ms += 10;
    return ::testing::internal::GetCapturedStderr();
}

std::string status_of(Rig& rig, const Uuid& source) {
    clock::SourceInfoTables tables;
    rig.renderer->record_source_info(tables);
    return tables.messages[source];
}

// A layer of the rig's scene whose top left is at `x` pixels of the top row, at the picture's size.
void place_at(Rig& rig, const Uuid& layer, double x) {
    change_layer(rig.state, rig.scene, layer, [&](Item& item) {
        Transform at;
        at.pos = {x / frame_height, 0};
        item.placement = Free{at};
    });
}

// Frames until the pixel at (`x`, 1) is near `want`; whether it came.
bool shows_at(Rig& rig, uint32_t x, const Pixel& want) {
    return poll_until(
        [&] { return near(Rig::at(rig.frame_pixels(rig.now_ms += 20), x, 1), want); });
}

// A second camera that means the first one's device by other words (its path, where the first
// recorded the device's identity under its old number) does not open it again: it shows the
// first one's picture (the log says so); once the first lets go, it opens the device itself.
TEST(CameraDevices, ACameraMeaningADeviceAnotherHoldsSharesItAndOpensItWhenLetGo) {
    StandInDevices devices;
    devices.present = {shelf_cam("/dev/video0"), desk_cam("/dev/video2")};
    std::unique_ptr<Rig> rig = camera_rig(devices);
    rig->add_live("tandra.camera", "device", "/dev/video0");
    const Uuid rig_source = rig->source;
    place_at(*rig, rig->layer, 0);
    set_source_property(rig->state, rig->source, "device_identity",
                        identity_value(desk_cam("/dev/video0")));
    forget_device_session(rig->source);
    devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);
    rig->shows_soon(on_air_green, start_ms);

    const Uuid second = add_source(rig->state, "Wide", "tandra.camera");
    set_source_property(rig->state, second, "device_path", Value(PropertyPath{"/dev/video2"}));
    place_at(*rig, add_layer(rig->state, rig->scene, item_contents::Source{second}), 40);
    forget_device_session(second);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(shows_at(*rig, 41, on_air_green))
        << "the first camera's picture, shown by the second";
    const Pixel red{255, 0, 0, 255};
    devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, red);
    EXPECT_TRUE(shows_at(*rig, 41, red));
    EXPECT_EQ(status_of(*rig, second), "");
    EXPECT_EQ(devices.paths(), std::vector<std::string>{"/dev/video2"}) << "opened once";
    EXPECT_EQ(device_claim(rig->source), "/dev/video2") << "the holder's claim";
    EXPECT_EQ(device_claim(second), std::nullopt) << "a camera that shares claims nothing";

    // The first camera goes: the second opens the device itself.
    edit_scene(rig->state, rig->scene, [&](Scene& scene) {
        for (auto& [canvas, layout] : scene.layouts) {
            std::erase_if(layout.items, [&](const Item& item) { return item.id == rig->layer; });
        }
    });
    rig->state.sources = rig->state.sources.erase(rig->source);
    poll_until([&] {
        rig->frame_pixels(rig->now_ms += 100);
        return devices.paths().size() >= 2;
    });
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("capture: \"Wide\" uses the device \"Live source\" opens; showing its "
                       "picture\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(devices.paths(), (std::vector<std::string>{"/dev/video2", "/dev/video2"}));
    EXPECT_EQ(device_claim(rig->source), std::nullopt) << "released with its source";
    EXPECT_EQ(device_claim(second), "/dev/video2") << "handed over";
    rig.reset();
    EXPECT_EQ(device_claim(second), std::nullopt) << "released when the renderer goes";
    forget_device_session(rig_source);
    forget_device_session(second);
}

// A camera showing the picture of the camera that holds its device keeps that holder going while
// the holder itself is hidden: the holder, which lets its device go when hidden, keeps it open, its
// pictures go on arriving for the sharer, and the sharer keys on "auto" with the colour found in
// them.
TEST(CameraDevices, AHolderHiddenWhileItsSharerShowsKeepsFeedingTheSharer) {
    StandInDevices devices;
    devices.present = {shelf_cam("/dev/video0"), desk_cam("/dev/video2")};
    std::unique_ptr<Rig> rig = camera_rig(devices);
    rig->add_live("tandra.camera", "device", "/dev/video0");
    const Uuid holder = rig->source;
    place_at(*rig, rig->layer, 0);
    set_source_property(rig->state, holder, "device_identity",
                        identity_value(desk_cam("/dev/video0")));
    set_source_property(rig->state, holder, "deactivate_when_hidden", Value(true));
    forget_device_session(holder);
    devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);
    rig->shows_soon(on_air_green, start_ms);

    // The same device by its path: it shares the holder's picture.
    const Uuid sharer = add_source(rig->state, "Wide", "tandra.camera");
    set_source_property(rig->state, sharer, "device_path", Value(PropertyPath{"/dev/video2"}));
    place_at(*rig, add_layer(rig->state, rig->scene, item_contents::Source{sharer}), 40);
    add_filter(rig->state, sharer, "Key");
    edit_source(rig->state, sharer, [](Source& source) {
        Filter& key = source.filters.back();
        key.type_id = "tandra.filter.chroma_key";
        key.enabled = false;
        key.props.values.insert_or_assign("key", Value(PropertyEnum{"auto"}));
    });
    forget_device_session(sharer);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(shows_at(*rig, 41, on_air_green)) << "the holder's picture, shown by the sharer";

    // The holder hidden for three seconds of frames: it is kept as shown by its sharer.
    change_layer(rig->state, rig->scene, rig->layer, [](Item& item) { item.visible = false; });
    for (int i = 0; i < 30; ++i) {
        rig->frame_pixels(rig->now_ms += 100);
    }
    devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, red);
    EXPECT_TRUE(shows_at(*rig, 41, red)) << "the hidden holder's new picture";
    EXPECT_EQ(Rig::at(rig->frame_pixels(rig->now_ms += 20), 1, 1)[3], 0) << "the holder is hidden";
    EXPECT_EQ(devices.paths(), std::vector<std::string>{"/dev/video2"}) << "opened once";
    EXPECT_EQ(device_claim(holder), "/dev/video2") << "the holder keeps its device";
    EXPECT_EQ(device_claim(sharer), std::nullopt);
    EXPECT_EQ(status_of(*rig, sharer), "");

    // Keyed on "auto": the key found in the holder's pictures takes the sharer's red out.
    // The holder's frames are analysed for it as they come, at most once a second.
    edit_source(rig->state, sharer, [](Source& source) { source.filters.back().enabled = true; });
    EXPECT_TRUE(poll_until([&] {
        devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, red);
        return near(Rig::at(rig->frame_pixels(rig->now_ms += 20), 41, 1), {0, 0, 0, 0});
    })) << "the sharer keyed with the holder's key";
    ::testing::internal::GetCapturedStderr();
    rig.reset();
    forget_device_session(holder);
    forget_device_session(sharer);
}

// However the camera holding a device goes from the frame (taken out of the collection, or only
// out of its scene), its claim goes with it, and the camera that shared its picture claims the
// device and opens it.
TEST(CameraDevices, TheClaimOfACameraThatGoesIsReleasedAndHandedToItsSharer) {
    struct Case {
        const char* how;
        bool leaves_collection;
    };
    for (const Case c :
         {Case{"removed from the collection", true}, Case{"taken out of its scene", false}}) {
        StandInDevices devices;
        devices.present = {shelf_cam("/dev/video0"), desk_cam("/dev/video2")};
        std::unique_ptr<Rig> rig = camera_rig(devices);
        rig->add_live("tandra.camera", "device_path", "/dev/video2");
        place_at(*rig, rig->layer, 0);
        const Uuid first = rig->source;
        forget_device_session(first);
        devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);
        rig->shows_soon(on_air_green, start_ms);
        ASSERT_EQ(device_claim(first), "/dev/video2") << c.how;

        // The same device by its name and recorded identity.
        const Uuid second = add_source(rig->state, "Wide", "tandra.camera");
        set_source_property(rig->state, second, "device", Value(PropertyText{"HD Webcam C920"}));
        set_source_property(rig->state, second, "device_identity",
                            identity_value(desk_cam("/dev/video2")));
        place_at(*rig, add_layer(rig->state, rig->scene, item_contents::Source{second}), 40);
        forget_device_session(second);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(shows_at(*rig, 41, on_air_green)) << c.how << ": the first's picture";
        EXPECT_EQ(devices.paths().size(), 1u) << c.how;
        EXPECT_EQ(device_claim(second), std::nullopt) << c.how << ": it shares";

        edit_scene(rig->state, rig->scene, [&](Scene& scene) {
            for (auto& [canvas, layout] : scene.layouts) {
                std::erase_if(layout.items,
                              [&](const Item& item) { return item.id == rig->layer; });
            }
        });
        if (c.leaves_collection) {
            rig->state.sources = rig->state.sources.erase(first);
        }
        EXPECT_TRUE(poll_until(
            [&] {
                rig->frame_pixels(rig->now_ms += 100);
                return devices.paths().size() == 2;
            },
            std::chrono::seconds(30)))
            << c.how;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(device_claim(first), std::nullopt) << c.how;
        EXPECT_EQ(device_claim(second), "/dev/video2") << c.how;
        rig.reset();
        EXPECT_EQ(device_claim(second), std::nullopt) << c.how;
        forget_device_session(first);
        forget_device_session(second);
    }
}

// Two cameras of one model that the settings name alike (the model's name) but whose recorded
// identities are two different devices each open their own: neither shows the other's picture.
TEST(CameraDevices, CamerasNamedAlikeWhoseIdentitiesDifferOpenTheirOwnDevices) {
    StandInDevices devices;
    devices.present = {desk_cam("/dev/video0"), shelf_cam("/dev/video2")};
    std::unique_ptr<Rig> rig = camera_rig(devices);
    rig->add_live("tandra.camera", "device", "HD Webcam C920");
    place_at(*rig, rig->layer, 0);
    set_source_property(rig->state, rig->source, "device_identity",
                        identity_value(desk_cam("/dev/video0")));
    const Uuid second = add_source(rig->state, "Shelf", "tandra.camera");
    set_source_property(rig->state, second, "device", Value(PropertyText{"HD Webcam C920"}));
    set_source_property(rig->state, second, "device_identity",
                        identity_value(shelf_cam("/dev/video2")));
    place_at(*rig, add_layer(rig->state, rig->scene, item_contents::Source{second}), 40);
    forget_device_session(rig->source);
    forget_device_session(second);
    devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(poll_until([&] {
        rig->frame_pixels(rig->now_ms += 20);
        return devices.paths().size() >= 2;
    }));
    ::testing::internal::GetCapturedStderr();
    std::vector<std::string> opened = devices.paths();
    std::ranges::sort(opened);
    EXPECT_EQ(opened, (std::vector<std::string>{"/dev/video0", "/dev/video2"}));
    EXPECT_EQ(device_claim(rig->source), "/dev/video0");
    EXPECT_EQ(device_claim(second), "/dev/video2");
    const Uuid first = rig->source;
    rig.reset();
    forget_device_session(first);
    forget_device_session(second);
}

// Two cameras meaning one device that begin to open it in the same frame: one opens it, the other
// shows its picture.
TEST(CameraDevices, TwoCamerasOpeningOneDeviceAtOnceOpenItOnce) {
    StandInDevices devices;
    devices.present = {shelf_cam("/dev/video0"), desk_cam("/dev/video2")};
    std::unique_ptr<Rig> rig = camera_rig(devices);
    rig->add_live("tandra.camera", "device", "/dev/video0");
    place_at(*rig, rig->layer, 0);
    set_source_property(rig->state, rig->source, "device_identity",
                        identity_value(desk_cam("/dev/video0")));
    const Uuid second = add_source(rig->state, "Wide", "tandra.camera");
    set_source_property(rig->state, second, "device_path", Value(PropertyPath{"/dev/video2"}));
    place_at(*rig, add_layer(rig->state, rig->scene, item_contents::Source{second}), 40);
    forget_device_session(rig->source);
    forget_device_session(second);
    devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(shows_at(*rig, 1, on_air_green));
    EXPECT_TRUE(shows_at(*rig, 41, on_air_green));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(devices.paths(), std::vector<std::string>{"/dev/video2"}) << "opened once";
    // The one that opened it claims it; the other claims nothing.
    const std::optional<std::string> claims[] = {device_claim(rig->source), device_claim(second)};
    EXPECT_EQ(std::ranges::count(claims, std::optional<std::string>("/dev/video2")), 1);
    EXPECT_EQ(std::ranges::count(claims, std::optional<std::string>()), 1);
    forget_device_session(rig->source);
    forget_device_session(second);
}

// A camera whose recorded device only the model of the one camera present fits, while another
// camera of the studio holds that camera open, is told whom it waits for and in which scene.
TEST(CameraDevices, ACameraWaitingForADeviceAnotherHoldsIsToldWhoHoldsIt) {
    StandInDevices devices;
    devices.present = {desk_cam("/dev/video0")};
    std::unique_ptr<Rig> rig = camera_rig(devices);
    rig->add_live("tandra.camera", "device_path", "/dev/video0");
    forget_device_session(rig->source);
    devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);
    rig->shows_soon(on_air_green, start_ms);

    // Recorded as the shelf camera, which is away; only a camera of its model is present.
    const Uuid second = add_source(rig->state, "Shelf", "tandra.camera");
    set_source_property(rig->state, second, "device", Value(PropertyText{"/dev/video4"}));
    set_source_property(rig->state, second, "device_identity",
                        identity_value(shelf_cam("/dev/video4")));
    add_layer(rig->state, rig->scene, item_contents::Source{second});
    forget_device_session(second);
    ::testing::internal::CaptureStderr();
    poll_until([&] {
        rig->frame_pixels(++rig->now_ms);
        return !status_of(*rig, second).empty();
    });
    ::testing::internal::GetCapturedStderr();
    const Shared<Scene>* scene = rig->state.scenes.find(rig->scene);
    ASSERT_TRUE(scene != nullptr && *scene != nullptr);
    EXPECT_EQ(status_of(*rig, second),
              "Waiting for HD Webcam C920; it's in use by \"Live source\" in scene \"" +
                  std::string((*scene)->name.text()) + "\"");
    EXPECT_EQ(devices.paths(), std::vector<std::string>{"/dev/video0"}) << "opened once";
    forget_device_session(rig->source);
    forget_device_session(second);
}

TEST(CameraDevices, SoundTheSourceDoesNotHearIsToldOncePerOpen) {
    StandInDevices devices;
    devices.present = {desk_cam("/dev/video0")};
    devices.capture.shared->has_sound.store(true);  // a capture card with sound in its stream
    std::unique_ptr<Rig> rig = camera_rig(devices);
    rig->add_live("tandra.camera", "device_path", "/dev/video0");
    set_source_property(rig->state, rig->source, "audio_device", Value(PropertyText{"auto"}));
    const std::string line =
        "capture: \"Live source\" sends its own sound, but there's no mixer to take it";

    devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, on_air_green);
    EXPECT_EQ(times_said(frames_until_shown(*rig, on_air_green), line), 0u)
        << "its own sound is heard as the source's";

    set_source_property(rig->state, rig->source, "audio_device", Value(PropertyText{"none"}));
    const Pixel red{255, 0, 0, 255};
    devices.capture.deliver_rgba(4, 4, 4 * 4 * 4, red);
    const std::string log = frames_until_shown(*rig, red);
    EXPECT_EQ(times_said(log, line), 1u) << log;
    EXPECT_EQ(devices.paths().size(), 2u) << "opened again for the new setting";
}

}  // namespace
}  // namespace tandra
