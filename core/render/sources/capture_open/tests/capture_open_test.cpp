// One capture open attempt over scripted calls: a second source naming the same camera shares
// the first one's picture and never opens; the opener's failures as statuses (no picture, busy,
// called off, other); a source without a stored identity opens by its name; a device that
// another source holds gives the waiting text with its scene; and a stored identity is let go
// when the attempt fails.

#include <memory>

#include <gtest/gtest.h>

#include "render/sources/capture_open/capture_open.h"

namespace tandra::render {
namespace {

// An opened capture that says when it is closed.
struct FakeCapture {
    std::string device;
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
    struct Closer {
        std::shared_ptr<bool> closed;
        ~Closer() {
            if (closed) {
                *closed = true;
            }
        }
    };
    std::shared_ptr<Closer> closer = std::make_shared<Closer>(Closer{closed});
};

DeviceIdentity device(std::string name) {
    DeviceIdentity identity;
    identity.device_class = "video";
    identity.backend = "v4l2";
    identity.name = std::move(name);
    identity.id = "/dev/" + identity.name;
    return identity;
}

Uuid id(uint8_t last) {
    Uuid made{};
    made.bytes[15] = last;
    return made;
}

// Devices are found by name; other sources use the device their identity names.
struct Script {
    std::vector<DeviceIdentity> devices = {device("cam-a"), device("cam-b")};
    std::optional<CaptureOpenFailure> failure;
    std::vector<std::string> opened;
    std::vector<DeviceIdentity> released;
    std::vector<std::string> asked_by_name;

    std::optional<size_t> find(const DeviceIdentity& wanted) const {
        for (size_t i = 0; i < devices.size(); ++i) {
            if (devices[i].id == wanted.id) {
                return i;
            }
        }
        return std::nullopt;
    }

    CaptureOpenCalls<FakeCapture, std::string> calls() {
        CaptureOpenCalls<FakeCapture, std::string> c;
        c.list_devices = [this] { return devices; };
        c.map_sources_to_devices = [this](std::span<const OtherCaptureSource> others,
                                          std::span<const DeviceIdentity>) {
            std::vector<std::optional<std::string>> used;
            for (const OtherCaptureSource& other : others) {
                const auto found = find(other.identity);
                used.push_back(found ? std::optional(devices[*found].id) : std::nullopt);
            }
            return used;
        };
        c.identity_from_name = [this](std::string_view name, const std::optional<std::string>&,
                                      std::span<const DeviceIdentity>) {
            asked_by_name.emplace_back(name);
            return device(std::string(name));
        };
        c.refresh_identity = [](const DeviceIdentity& identity, std::span<const DeviceIdentity>) {
            return identity;
        };
        auto match = [this](const DeviceIdentity& wanted, std::span<const std::string> claimed) {
            const auto found = find(wanted);
            if (!found) {
                return DeviceMatchOutcome{DeviceMatch::Missing, std::nullopt};
            }
            for (const std::string& claimed_id : claimed) {
                if (claimed_id == devices[*found].id) {
                    return DeviceMatchOutcome{DeviceMatch::InUse, found};
                }
            }
            return DeviceMatchOutcome{DeviceMatch::Exact, found};
        };
        c.resolve_identity =
            [match](const Uuid&, const DeviceIdentity& wanted, std::span<const DeviceIdentity>,
                    std::span<const std::string> claimed) { return match(wanted, claimed); };
        c.match_identity = [match](const DeviceIdentity& wanted, std::span<const DeviceIdentity>,
                                   std::span<const std::string> claimed) {
            return match(wanted, claimed);
        };
        c.resolve_spec =
            [this, match](
                const Uuid&, const DeviceIdentity& wanted, std::span<const DeviceIdentity>,
                std::span<const std::string> claimed) -> std::expected<std::string, std::string> {
            const DeviceMatchOutcome outcome = match(wanted, claimed);
            if (outcome.match == DeviceMatch::Missing) {
                return std::unexpected(wanted.name + " is not connected");
            }
            if (outcome.match == DeviceMatch::InUse) {
                return std::unexpected(wanted.name + " is in use by another source");
            }
            return devices[*outcome.index].id;
        };
        c.spec_device_name = [](const std::string& spec) { return "Camera " + spec.substr(5); };
        c.open = [this](const std::string&,
                        const std::string& spec) -> std::expected<FakeCapture, CaptureOpenFailure> {
            if (failure) {
                return std::unexpected(*failure);
            }
            opened.push_back(spec);
            return FakeCapture{spec};
        };
        c.release_identity = [this](const Uuid&, const DeviceIdentity& identity) {
            released.push_back(identity);
        };
        return c;
    }
};

CaptureOpenRequest request_for(std::string device_name) {
    CaptureOpenRequest request;
    request.source_name = "Cam";
    request.device_name = std::move(device_name);
    request.session_key = id(1);
    return request;
}

TEST(CaptureOpenAttempt, ASecondSourceOfTheSameCameraSharesTheFirstsPicture) {
    Script script;
    CaptureOpenRequest request = request_for("cam-a");
    request.other_sources = {
        OtherCaptureSource{"Other", device("cam-b"), id(7), std::nullopt},
        OtherCaptureSource{"Front", device("cam-a"), id(9), std::string("Main")}};
    const auto reply = capture_open_attempt(request, script.calls());
    ASSERT_TRUE(std::holds_alternative<CaptureOpenStatus>(reply));
    const CaptureOpenStatus& status = std::get<CaptureOpenStatus>(reply);
    EXPECT_TRUE(status.shared);
    EXPECT_EQ(status.shared_with, id(9));
    EXPECT_EQ(status.message, "Shares \"Front\"'s device; waiting for its picture");
    EXPECT_EQ(status.detail, "uses the device \"Front\" opens; showing its picture");
    EXPECT_FALSE(status.busy);
    EXPECT_TRUE(script.opened.empty());
}

TEST(CaptureOpenAttempt, TwoCamerasOfOneModelAreTwoDevices) {
    Script script;
    DeviceIdentity left = device("cam-a");
    DeviceIdentity right = device("cam-b");
    left.name = right.name = "HD Webcam C920";  // one model: one name, two devices
    script.devices = {left, right};
    CaptureOpenRequest request = request_for("ignored");
    request.stored_identity = right;
    request.other_sources = {OtherCaptureSource{"Front", left, id(9), std::nullopt}};
    const auto reply = capture_open_attempt(request, script.calls());
    ASSERT_TRUE(std::holds_alternative<FakeCapture>(reply))
        << std::get<CaptureOpenStatus>(reply).message;
    EXPECT_EQ(std::get<FakeCapture>(reply).device, "/dev/cam-b");
}

TEST(CaptureOpenAttempt, ASourceWithoutAStoredIdentityOpensByItsName) {
    Script script;
    CaptureOpenRequest request = request_for("cam-b");
    request.other_sources = {OtherCaptureSource{"Other", device("cam-a"), id(7), std::nullopt}};
    const auto reply = capture_open_attempt(request, script.calls());
    ASSERT_TRUE(std::holds_alternative<FakeCapture>(reply));
    EXPECT_EQ(std::get<FakeCapture>(reply).device, "/dev/cam-b");
    EXPECT_EQ(script.asked_by_name, std::vector<std::string>{"cam-b"});
    EXPECT_TRUE(script.released.empty());
}

TEST(CaptureOpenAttempt, OpenFailuresBecomeStatusesAndLetTheStoredIdentityGo) {
    struct Case {
        CaptureOpenFailure failure;
        CaptureOpenStatus status;
    };
    auto status = [](std::string message, std::string detail, bool called_off, bool busy) {
        CaptureOpenStatus made;
        made.message = std::move(message);
        made.detail = std::move(detail);
        made.called_off = called_off;
        made.busy = busy;
        return made;
    };
    const Case cases[] = {
        {{CaptureOpenFailure::Kind::NoPicture, 4.0, ""},
         status("Camera cam-a isn't sending a picture. If it's a virtual camera, check that the "
                "app feeding it is running and its camera output is on.",
                "didn't open: \"Camera cam-a\" opened but sent no picture in 4 s", false, false)},
        {{CaptureOpenFailure::Kind::Busy, 0, "Video call (pid 42)"},
         status("Camera cam-a is in use by another app. Studio opens it as soon as that app lets "
                "go of it.",
                "is busy (in use by another app: Video call (pid 42))", false, true)},
        {{CaptureOpenFailure::Kind::CalledOff, 0, ""}, status("", "", true, false)},
        {{CaptureOpenFailure::Kind::Other, 0, "no such format"},
         status("no such format", "didn't open (no such format)", false, false)},
    };
    for (const Case& c : cases) {
        Script script;
        script.failure = c.failure;
        CaptureOpenRequest request = request_for("ignored");
        request.stored_identity = device("cam-a");
        const auto reply = capture_open_attempt(request, script.calls());
        ASSERT_TRUE(std::holds_alternative<CaptureOpenStatus>(reply)) << c.status.detail;
        EXPECT_EQ(std::get<CaptureOpenStatus>(reply), c.status);
        EXPECT_TRUE(script.asked_by_name.empty());  // the stored identity is used
        ASSERT_EQ(script.released.size(), 1u);
        EXPECT_EQ(script.released[0], device("cam-a"));
    }
}

TEST(CaptureOpenAttempt, ADeviceHeldByAnotherSourceGivesTheWaitingText) {
    Script script;
    CaptureOpenRequest request = request_for("cam-a");
    // The session answers for cam-b (another device), so nothing is shared; the capture settings
    // then find cam-a claimed by "Front".
    auto calls = script.calls();
    calls.resolve_identity = [](const Uuid&, const DeviceIdentity&, std::span<const DeviceIdentity>,
                                std::span<const std::string>) {
        return DeviceMatchOutcome{DeviceMatch::Exact, size_t{1}};
    };
    request.other_sources = {
        OtherCaptureSource{"Front", device("cam-a"), id(9), std::string("Main")}};
    const auto reply = capture_open_attempt(request, calls);
    ASSERT_TRUE(std::holds_alternative<CaptureOpenStatus>(reply));
    const CaptureOpenStatus& status = std::get<CaptureOpenStatus>(reply);
    EXPECT_EQ(status.message, "Waiting for cam-a; it's in use by \"Front\" in scene \"Main\"");
    EXPECT_EQ(status.detail, "didn't open (" + status.message + ")");
    EXPECT_FALSE(status.shared);
    EXPECT_TRUE(script.opened.empty());
}

TEST(CaptureOpenAttempt, AMissingDeviceGivesTheResolversText) {
    Script script;
    const auto reply = capture_open_attempt(request_for("cam-z"), script.calls());
    ASSERT_TRUE(std::holds_alternative<CaptureOpenStatus>(reply));
    EXPECT_EQ(std::get<CaptureOpenStatus>(reply).message, "cam-z is not connected");
    EXPECT_EQ(std::get<CaptureOpenStatus>(reply).detail, "didn't open (cam-z is not connected)");
    EXPECT_TRUE(script.released.empty());  // no stored identity to let go
}

}  // namespace
}  // namespace tandra::render
