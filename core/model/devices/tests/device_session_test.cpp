// The device session: pins, the memory of each source's device and its lookalikes, the chosen
// flags, and the status texts of unresolved devices. Each test uses sources of its own, since
// the session lives as long as the process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/devices/device_identity.h"
#include "model/devices/device_session.h"
#include "model/devices/device_status.h"
#include "model/records/values/new_id.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

DeviceIdentity cam(std::string id, std::optional<std::string> location = std::nullopt) {
    DeviceIdentity d;
    d.device_class = "video";
    d.backend = "dshow";
    d.id = std::move(id);
    d.name = "Cam";
    d.vendor_id = 0x46d;
    d.product_id = 0x825;
    d.location = std::move(location);
    return d;
}

using Outcome = DeviceMatchOutcome;
constexpr auto none = std::nullopt;

TEST(DeviceSession, MemorySettlesTwoAlikeDevicesByTheLookalikesPlaces) {
    const Uuid source = new_id();
    const std::vector<DeviceIdentity> devices = {cam("a", "P1"), cam("b", "P2")};
    const DeviceIdentity nowhere = cam("old", "P3");
    EXPECT_EQ(resolve_device_identity(source, nowhere, devices, {}),
              (Outcome{DeviceMatch::Ambiguous, none}));

    EXPECT_EQ(resolve_device_identity(source, cam("old", "P1"), devices, {}),
              (Outcome{DeviceMatch::Exact, 0}));
    const std::optional<DeviceMemory> memory = remembered_device(source);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->device, devices[0]);
    EXPECT_EQ(memory->lookalikes, std::vector{devices[1]});

    EXPECT_EQ(resolve_device_identity(source, nowhere, devices, {}),
              (Outcome{DeviceMatch::FromMemory, 0}));
    const std::vector<std::string> taken = {"a"};
    EXPECT_EQ(resolve_device_identity(source, nowhere, devices, taken),
              (Outcome{DeviceMatch::Ambiguous, none}));
    // A third alike device that the memory has never seen leaves it open.
    const std::vector<DeviceIdentity> three = {devices[0], devices[1], cam("c", "P4")};
    EXPECT_EQ(resolve_device_identity(source, nowhere, three, {}),
              (Outcome{DeviceMatch::Ambiguous, none}));
    // Lookalikes are only ever added: the one at P4 is now known, and "b" is kept while absent.
    EXPECT_EQ(resolve_device_identity(source, cam("old", "P1"), three, {}),
              (Outcome{DeviceMatch::Exact, 0}));
    EXPECT_EQ(resolve_device_identity(source, cam("old", "P1"), std::vector{devices[0]}, {}),
              (Outcome{DeviceMatch::Exact, 0}));
    EXPECT_EQ(remembered_device(source)->lookalikes, (std::vector{devices[1], three[2]}));
}

TEST(DeviceSession, KindOnlyBecomesFromMemoryForTheRememberedDevice) {
    const Uuid source = new_id();
    DeviceIdentity stored = cam("a");
    stored.serial = "gone";  // no port or kind evidence can be exact
    const std::vector<DeviceIdentity> devices = {cam("a")};
    EXPECT_EQ(resolve_device_identity(source, stored, devices, {}),
              (Outcome{DeviceMatch::KindOnly, 0}));
    EXPECT_FALSE(remembered_device(source));
    pin_device(source, devices[0]);
    unpin_device(source);
    EXPECT_EQ(resolve_device_identity(source, stored, devices, {}),
              (Outcome{DeviceMatch::FromMemory, 0}));
}

TEST(DeviceSession, APinAppliesOnlyWhileItIsTheStoredIdentityAndListed) {
    const Uuid source = new_id();
    const DeviceIdentity x = cam("x", "P1");
    const std::vector<DeviceIdentity> twins = {x, x};
    EXPECT_EQ(resolve_device_identity(source, x, twins, {}),
              (Outcome{DeviceMatch::Ambiguous, none}));

    pin_device(source, x);
    EXPECT_EQ(resolve_device_identity(source, x, twins, {}), (Outcome{DeviceMatch::Exact, 0}));
    const std::vector<std::string> taken = {"x"};
    EXPECT_EQ(resolve_device_identity(source, x, twins, taken), (Outcome{DeviceMatch::InUse, 0}));

    unpin_device_if(source, cam("y"));
    EXPECT_EQ(resolve_device_identity(source, x, twins, {}), (Outcome{DeviceMatch::Exact, 0}));
    unpin_device_if(source, x);
    EXPECT_EQ(resolve_device_identity(source, x, twins, {}),
              (Outcome{DeviceMatch::Ambiguous, none}));

    pin_device(source, x);
    resolve_device_identity(source, x, {}, {});  // nothing listed: the pin goes
    EXPECT_EQ(resolve_device_identity(source, x, twins, {}),
              (Outcome{DeviceMatch::Ambiguous, none}));

    pin_device(source, x);
    resolve_device_identity(source, cam("other"), twins, {});  // another stored identity
    EXPECT_EQ(resolve_device_identity(source, x, twins, {}),
              (Outcome{DeviceMatch::Ambiguous, none}));
}

TEST(DeviceSession, PinningDropsThePickedDeviceFromTheLookalikes) {
    const Uuid source = new_id();
    const std::vector<DeviceIdentity> devices = {cam("a", "P1"), cam("b", "P2")};
    resolve_device_identity(source, cam("old", "P1"), devices, {});
    pin_device(source, devices[1]);
    const DeviceMemory memory = *remembered_device(source);
    EXPECT_EQ(memory.device, devices[1]);
    EXPECT_TRUE(memory.lookalikes.empty());
}

// An edit that pointed the source at a device teaches the memory, but is no pick by hand: two
// identical devices stay ambiguous, where a pin would settle them.
TEST(DeviceSession, ADeviceRememberedAfterAnEditIsTheMemoryButNoPin) {
    const Uuid source = new_id();
    const std::vector<DeviceIdentity> devices = {cam("a", "P1"), cam("b", "P2")};
    resolve_device_identity(source, cam("old", "P1"), devices, {});
    device_session_remember(source, devices[1]);
    const DeviceMemory memory = *remembered_device(source);
    EXPECT_EQ(memory.device, devices[1]);
    EXPECT_TRUE(memory.lookalikes.empty());

    const DeviceIdentity x = cam("x");
    device_session_remember(source, x);
    EXPECT_EQ(resolve_device_identity(source, x, std::vector{x, x}, {}),
              (Outcome{DeviceMatch::Ambiguous, none}));
}

TEST(DeviceSession, ChosenFlagIsTakenOnce) {
    const Uuid source = new_id();
    EXPECT_FALSE(take_device_chosen(source));
    mark_device_chosen(source);
    mark_device_chosen(source);
    EXPECT_TRUE(take_device_chosen(source));
    EXPECT_FALSE(take_device_chosen(source));
}

// A claim is the source's own: a later claim replaces it, a release removes only it, and
// releasing a source that holds nothing (or twice) changes nothing. The collection closing keeps
// it: the claim lasts as long as the capture that holds the device.
TEST(DeviceSession, AClaimHoldsItsDeviceUntilTheSourceReleasesIt) {
    const Uuid source = new_id();
    const Uuid other = new_id();
    EXPECT_EQ(device_claim(source), std::nullopt);
    release_device_claim(source);
    claim_device(source, "pipewire:mic");
    claim_device(other, "pipewire:line");
    claim_device(source, "pipewire:usb");
    forget_device_session(source);
    EXPECT_EQ(device_claim(source), "pipewire:usb");
    release_device_claim(source);
    release_device_claim(source);
    EXPECT_EQ(device_claim(source), std::nullopt);
    EXPECT_EQ(device_claim(other), "pipewire:line");
}

// Of two sources meaning one device, the first to claim it holds it: the second is told who
// does and claims nothing, while the holder may claim its own device again. Once the holder lets
// go, the device is the second's.
TEST(DeviceSession, AClaimedDeviceIsHeldByItsFirstClaimantUntilItLetsGo) {
    const Uuid first = new_id();
    const Uuid second = new_id();
    EXPECT_EQ(claim_device_unless_held(first, "/dev/video2"), std::nullopt);
    EXPECT_EQ(claim_device_unless_held(second, "/dev/video2"), first);
    EXPECT_EQ(device_claim(second), std::nullopt) << "a refused claim leaves nothing behind";
    EXPECT_EQ(claim_device_unless_held(first, "/dev/video2"), std::nullopt);
    EXPECT_EQ(claim_device_unless_held(second, "/dev/video0"), std::nullopt) << "another device";
    EXPECT_EQ(claim_device_unless_held(second, "/dev/video2"), first);
    EXPECT_EQ(device_claim(second), "/dev/video0") << "its earlier claim stays";

    release_device_claim(first);
    EXPECT_EQ(claim_device_unless_held(second, "/dev/video2"), std::nullopt);
    EXPECT_EQ(device_claim(second), "/dev/video2");
    EXPECT_EQ(claim_device_unless_held(first, "/dev/video0"), std::nullopt)
        << "the device the second let go of by claiming another";
    release_device_claim(first);
    release_device_claim(second);
}

TEST(DeviceSession, ARememberedDeviceIsKnownBySerialModelAndPlaceButNotAtALookalikesPlace) {
    DeviceMemory memory{cam("a", "P1"), {cam("b", "P2")}};
    memory.device.serial = "S";
    memory.device.model = "M";
    auto with = [](DeviceIdentity d, auto change) {
        change(d);
        return d;
    };
    struct Case {
        std::string label;
        DeviceIdentity device;
        bool remembered;
    };
    const DeviceIdentity base = memory.device;
    const Case cases[] = {
        {"itself elsewhere", with(base, [](auto& d) { d.location = "P7"; }), true},
        {"other serial", with(base, [](auto& d) { d.serial = "T"; }), false},
        {"no serial", with(base, [](auto& d) { d.serial.reset(); }), false},
        {"other model", with(base, [](auto& d) { d.model = "N"; }), false},
        {"no model", with(base, [](auto& d) { d.model.reset(); }), true},
        {"other class", with(base, [](auto& d) { d.device_class = "audio_input"; }), false},
        {"at a lookalike's place", with(base, [](auto& d) { d.location = "P2"; }), false},
        {"without ids, same name", with(base, [](auto& d) { d.vendor_id.reset(); }), true},
        {"without ids, other name",
         with(base,
              [](auto& d) {
                  d.vendor_id.reset();
                  d.name = "Cam 2";
                  d.model = "M";
              }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(matches_remembered(memory, c.device), c.remembered);
    }
    DeviceMemory unserialled{cam("a"), {}};
    EXPECT_FALSE(matches_remembered(unserialled, with(cam("a"), [](auto& d) { d.serial = "S"; })));
    EXPECT_TRUE(matches_remembered(unserialled, with(cam("a"), [](auto& d) { d.serial = ""; })));
}

TEST(DeviceSession, SourceDeviceFallsBackToTheRememberedDeviceOrGivesTheStatus) {
    const Uuid source = new_id();
    const std::vector<DeviceIdentity> devices = {cam("a", "P1"), cam("b", "P2")};
    EXPECT_EQ(resolve_source_device(source, cam("old", "P9"), devices, {}),
              fail("Two identical Cam are connected; pick one"));
    EXPECT_EQ(resolve_source_device(source, cam("old", "P2"), devices, {}), 1u);

    DeviceIdentity renamed = cam("gone");
    renamed.vendor_id = 1;
    renamed.name = "Old Cam";
    EXPECT_EQ(resolve_device_identity(source, renamed, devices, {}),
              (Outcome{DeviceMatch::Missing, none}));
    EXPECT_EQ(resolve_source_device(source, renamed, devices, {}), 1u);
    EXPECT_EQ(resolve_source_device(source, renamed, std::vector{devices[0]}, {}), 0u);
    EXPECT_EQ(resolve_source_device(new_id(), renamed, devices, {}),
              fail("Waiting for Old Cam to be connected"));
    const std::vector<std::string> taken = {"b"};
    EXPECT_EQ(resolve_source_device(source, cam("old", "P2"), devices, taken),
              fail("Waiting for Cam; another source is using it"));
}

// Only an identity with nothing but its device's id stands for whatever device has that id; any
// fact learnt from the device itself makes it the identity of that one device.
TEST(DeviceSession, AnIdentityKnowsOnlyItsIdWhileNothingElseIsKnownOfTheDevice) {
    const auto with = [](auto change) {
        DeviceIdentity d = new_identity("video", "", "/dev/video2", "/dev/video2");
        change(d);
        return d;
    };
    struct Case {
        const char* what;
        DeviceIdentity identity;
        bool only_id;
    };
    const Case cases[] = {
        {"kept while away", with([](DeviceIdentity&) {}), true},
        {"no name", with([](DeviceIdentity& d) { d.name.clear(); }), true},
        {"a lasting id", new_identity("video", "v4l2", "usb-cam", "usb-cam"), true},
        {"empty facts", with([](DeviceIdentity& d) { d.serial = d.model = ""; }), true},
        {"no id", with([](DeviceIdentity& d) { d.id.clear(); }), false},
        {"named", with([](DeviceIdentity& d) { d.name = "Webcam"; }), false},
        {"other stable id", with([](DeviceIdentity& d) { d.stable_id = "usb-cam"; }), false},
        {"serial", with([](DeviceIdentity& d) { d.serial = "0042"; }), false},
        {"USB ids", with([](DeviceIdentity& d) { d.vendor_id = 0x46d; }), false},
        {"place", with([](DeviceIdentity& d) { d.location = "usb-1.2"; }), false},
        {"model", with([](DeviceIdentity& d) { d.model = "C920"; }), false},
        {"container", with([](DeviceIdentity& d) { d.container = "{c1}"; }), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(knows_only_its_id(c.identity), c.only_id) << c.what;
    }
}

TEST(DeviceStatus, TextsForEveryOutcome) {
    DeviceIdentity stored = cam("a");
    stored.model = "Brio";
    EXPECT_EQ(device_status_text(DeviceMatch::KindOnly, stored),
              "A matching Brio is connected. Reconnect to use it");
    EXPECT_EQ(device_status_text(DeviceMatch::Ambiguous, stored),
              "Two identical Brio are connected; pick one");
    EXPECT_EQ(device_status_text(DeviceMatch::InUse, stored),
              "Waiting for Brio; another source is using it");
    EXPECT_EQ(device_status_text(DeviceMatch::Missing, stored), "Waiting for Brio to be connected");
    stored.model = "";
    EXPECT_EQ(device_status_text(DeviceMatch::Exact, stored), "Waiting for Cam to be connected");
    stored.name = "{0.0.1.00000000}.{8c7ed206-3f8a-4827-b3ab-ae9e1faefc6c}";
    EXPECT_EQ(device_status_text(DeviceMatch::Missing, stored),
              "Its audio device is gone: Windows no longer lists the one it was set to. Choose "
              "its device again");
    EXPECT_EQ(device_status_text(DeviceMatch::InUse, stored),
              "Waiting for " + stored.name + "; another source is using it");

    EXPECT_EQ(in_use_text(cam("a"), "Desk cam", std::nullopt),
              "Waiting for Cam; it's in use by \"Desk cam\"");
    EXPECT_EQ(in_use_text(cam("a"), "Desk cam", "Intro"),
              "Waiting for Cam; it's in use by \"Desk cam\" in scene \"Intro\"");
}

TEST(DeviceStatus, SceneShowingTheSourceItselfInSceneOrder) {
    using namespace testing;
    ModelState state = new_collection(1920, 1080, 30, "Start");
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid nested = add_scene(state, "Nested");
    const Uuid later = add_scene(state, "Later");
    add_layer(state, nested, item_contents::Source{camera});
    add_layer(state, later, item_contents::Source{camera});
    const Uuid holder = add_scene(state, "Holder");
    add_layer(state, holder, item_contents::Scene{nested});
    EXPECT_EQ(scene_showing_source(state, camera), "Nested");

    // Reordered scenes: the holder only nests the camera, so the next one that shows it counts.
    state.scene_order =
        PersistentVector<Uuid>{}.push_back(holder).push_back(later).push_back(nested);
    EXPECT_EQ(scene_showing_source(state, camera), "Later");
    EXPECT_EQ(scene_showing_source(state, new_id()), std::nullopt);
}

}  // namespace
}  // namespace tandra
