#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "media/capture_device_choice.h"

namespace tandra {
namespace {

CaptureDevice usb_camera(std::string path, std::string name, std::optional<std::string> serial,
                         std::string port) {
    CaptureDeviceFacts facts;
    facts.vendor_id = 0x046d;
    facts.product_id = 0x085e;
    facts.serial = std::move(serial);
    facts.model = "BRIO";
    facts.location = "pci0000:00/0000:00:14.0/usb1/" + port + "/" + port + ":1.0";
    facts.bus = "usb";
    facts.usb_key = "pci-0000:00:14.0-usb-0:" + port.substr(port.find('-') + 1);
    return CaptureDevice{std::move(path), std::move(name), std::move(facts)};
}

TEST(CaptureDeviceChoice, AListedDevicesIdentityCarriesTheTreesFacts) {
    const DeviceIdentity identity =
        capture_device_identity(usb_camera("/dev/video0", "Logitech BRIO", "A1B2", "1-2"));
    EXPECT_EQ(identity.device_class, "video");
    EXPECT_EQ(identity.backend, "v4l2");
    EXPECT_EQ(identity.id, "/dev/video0");
    EXPECT_EQ(identity.name, "Logitech BRIO");
    EXPECT_EQ(identity.stable_id, std::nullopt);  // node numbers change from start to start
    EXPECT_EQ(identity.vendor_id, 0x046d);
    EXPECT_EQ(identity.product_id, 0x085e);
    EXPECT_EQ(identity.serial, "A1B2");
    EXPECT_EQ(identity.model, "BRIO");
    EXPECT_EQ(identity.location, "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0");
    EXPECT_EQ(identity.container, "pci-0000:00:14.0-usb-0:2") << "its microphone's device";
}

TEST(CaptureDeviceChoice, IdentityForADeviceText) {
    const std::vector<CaptureDevice> devices = {
        usb_camera("/dev/video0", "Logitech BRIO", "A1B2", "1-2"),
        {"/dev/video4", "Capture Card", {}},
    };
    struct Case {
        const char* text;
        std::optional<std::string_view> hint;
        DeviceIdentity expected;
    };
    DeviceIdentity by_name = new_identity("video", "v4l2", "/dev/video0", "Logitech BRIO");
    by_name.model = "BRIO";
    by_name.vendor_id = 0x046d;
    by_name.product_id = 0x085e;
    DeviceIdentity card = new_identity("video", "v4l2", "/dev/video4", "Capture Card");
    const std::vector<Case> cases = {
        {"Logitech BRIO", std::nullopt, by_name},
        {"/dev/VIDEO0", std::nullopt, by_name},
        {"Capture Card", std::nullopt, card},
        {"Gone Camera", std::nullopt, new_identity("video", "", "Gone Camera", "Gone Camera")},
        // Serial, place and the rest of the tree's facts are left to the resolver's listing.
        {"Logitech BRIO", "video0", by_name},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(identity_for_device_text(c.text, c.hint, devices), c.expected) << c.text;
    }
}

TEST(CaptureDeviceChoice, AStableIdIsKeptOnlyWhenThePathNamedTheDevice) {
    // Paths outside /dev keep their stable id, which shows the rule.
    const std::vector<CaptureDevice> devices = {
        {"loop:cam-1", "Loop Camera", {}},
        {"loop:cam-2", "Other Camera", {}},
    };
    EXPECT_EQ(identity_for_device_text("loop:cam-1", std::nullopt, devices).stable_id,
              "loop:cam-1");
    EXPECT_EQ(identity_for_device_text("Loop Camera", std::nullopt, devices).stable_id,
              std::nullopt);
    EXPECT_EQ(identity_for_device_text("Loop Camera", "loop:cam-1", devices).stable_id,
              "loop:cam-1");
}

TEST(CaptureDeviceChoice, TheDeviceToOpenOrWhyThereIsNone) {
    const CaptureDevice brio = usb_camera("/dev/video0", "Logitech BRIO", "A1B2", "1-2");
    const CaptureDevice moved = usb_camera("/dev/video6", "Logitech BRIO", "A1B2", "1-4");
    const CaptureDevice twin_a = usb_camera("/dev/video2", "Logitech BRIO", std::nullopt, "1-5");
    const CaptureDevice twin_b = usb_camera("/dev/video8", "Logitech BRIO", std::nullopt, "1-6");
    const DeviceIdentity stored = capture_device_identity(brio);
    DeviceIdentity stored_twin = capture_device_identity(twin_a);
    stored_twin.location = "pci0000:00/0000:00:14.0/usb1/1-9/1-9:1.0";  // plugged in elsewhere
    stored_twin.container = "pci-0000:00:14.0-usb-0:9";

    struct Case {
        const char* what;
        DeviceIdentity stored;
        std::vector<CaptureDevice> devices;
        std::vector<std::string> open_elsewhere;
        Result<std::string> expected;  // the path opened, or the sentence
    };
    const std::vector<Case> cases = {
        {"present", stored, {twin_a, brio}, {}, "/dev/video0"},
        {"moved to another port", stored, {moved}, {}, "/dev/video6"},
        {"not connected", stored, {}, {}, fail("Waiting for BRIO to be connected")},
        {"held by another source",
         stored,
         {brio},
         {"/dev/video0"},
         fail("Waiting for BRIO; another source is using it")},
        {"two identical",
         stored_twin,
         {twin_a, twin_b},
         {},
         fail("Two identical BRIO are connected; pick one")},
    };
    uint8_t n = 0;
    for (const Case& c : cases) {
        // A source of its own per case: the device session remembers what each one found.
        const std::vector<uint8_t> bytes = {0x91, 0x7e, 0, 0, 0, 0, 0x70, 0,
                                            0x80, 0,    0, 0, 0, 0, 0,    ++n};
        const Result<CaptureDevice> chosen =
            device_to_open(*uuid_from_bytes(bytes), c.stored, c.devices, c.open_elsewhere);
        const Result<std::string> path =
            chosen ? Result<std::string>(chosen->path) : std::unexpected(chosen.error());
        EXPECT_EQ(path, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tandra
