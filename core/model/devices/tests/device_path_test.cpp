// Filling a capture device's identity from its DirectShow device path and the device tree.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "tests/fake_device_tree.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_path.h"
#include "model/devices/device_text.h"

namespace tandra {
namespace {

using testing::FakeDeviceTree;

constexpr std::string_view interface_path =
    R"(@device:pnp:\\?\usb#vid_046d&pid_0825&mi_00#6&2a8c5d7&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c90629ac}\global)";
constexpr std::string_view serial_path =
    R"(@device_pnp_\\?\USB#VID_0C45&PID_6366#SN0001#{65e8773d-8f56-11d0-a3b9-00a0c90629ac}\global)";

TEST(DeviceNewIdentity, KeepsTheIdAsStableIdUnlessItIsRenumberedEveryStart) {
    const std::pair<std::string_view, bool> cases[] = {
        {"", false},
        {"/dev/video0", false},
        {"42", false},
        {"+42", false},
        {"18446744073709551615", false},
        {"18446744073709551616", true},  // does not fit 64 bits
        {"+", true},
        {"-", true},
        {"-3", true},
        {"4a", true},
        {"usb-046d_0825-video-index0", true},
    };
    for (const auto& [id, stable] : cases) {
        SCOPED_TRACE(id);
        const DeviceIdentity identity = new_identity("video", "dshow", id, "Cam");
        EXPECT_EQ(identity.stable_id, stable ? std::optional(std::string(id)) : std::nullopt);
        EXPECT_EQ(identity.device_class, "video");
        EXPECT_EQ(identity.backend, "dshow");
        EXPECT_EQ(identity.id, id);
        EXPECT_EQ(identity.name, "Cam");
        EXPECT_FALSE(identity.serial || identity.location || identity.vendor_id ||
                     identity.container);
    }
}

TEST(DeviceFillFromPath, PathAloneGivesIdsPortTextAndInstance) {
    const FakeDeviceTree empty;
    DeviceIdentity generated = new_identity("video", "dshow", interface_path, "Cam");
    fill_from_device_path(generated, empty);
    EXPECT_EQ(generated.vendor_id, 0x046d);
    EXPECT_EQ(generated.product_id, 0x0825);
    EXPECT_EQ(generated.location, "6&2a8c5d7&0&0000");
    EXPECT_EQ(generated.serial, std::nullopt);
    EXPECT_EQ(generated.stable_id, std::nullopt);  // a generated instance says nothing lasting
    EXPECT_EQ(generated.instance, "00");

    DeviceIdentity with_serial = new_identity("video", "dshow", serial_path, "Cam");
    fill_from_device_path(with_serial, empty);
    EXPECT_EQ(with_serial.serial, "sn0001");
    EXPECT_EQ(with_serial.location, "sn0001");
    EXPECT_EQ(with_serial.stable_id, std::string(serial_path));
    EXPECT_EQ(with_serial.instance, std::nullopt);
}

TEST(DeviceFillFromPath, EdgesOfThePathText) {
    const FakeDeviceTree empty;
    struct Case {
        std::string_view id;
        std::optional<uint16_t> vendor;
        std::optional<uint16_t> product;
        std::optional<std::string> instance;
        std::optional<std::string> location;
    };
    const Case cases[] = {
        {"usb#vid_046d&pid_0825&mi_0", 0x046d, 0x0825, std::nullopt, std::nullopt},
        {"usb#vid_046d&pid_0825&mi_01", 0x046d, 0x0825, "01", std::nullopt},
        {"usb#vid_046d&pid_08", 0x046d, std::nullopt, std::nullopt, std::nullopt},
        // Without both ids nothing else is read, not even the instance.
        {"usb#vid_04zz&pid_0825&mi_01#x#{y}", std::nullopt, 0x0825, std::nullopt, std::nullopt},
        {"usb#VID_FFFF&PID_0000##{y}", 0xffff, 0x0000, std::nullopt, ""},
        {"/dev/video0", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        DeviceIdentity identity = new_identity("video", "dshow", c.id, "Cam");
        fill_from_device_path(identity, empty);
        EXPECT_EQ(identity.vendor_id, c.vendor);
        EXPECT_EQ(identity.product_id, c.product);
        EXPECT_EQ(identity.instance, c.instance);
        EXPECT_EQ(identity.location, c.location);
        EXPECT_EQ(identity.serial, std::nullopt);
    }
}

TEST(DeviceFillFromPath, TheUsbDeviceAboveAnInterfaceGivesSerialAndPort) {
    FakeDeviceTree tree;
    tree.add("iface", R"(USB\VID_046D&PID_0825&MI_00\6&2A8C5D7&0&0000)", "other");
    // A parent with another product id is not the device (a hub, say).
    tree.add("other", R"(USB\VID_046D&PID_9999\HUBSERIAL)", "unreadable");
    tree.add("unreadable", std::nullopt, "device");
    tree.add("device", R"(USB\VID_046D&PID_0825\ABC123)", "root").location =
        "Port_#0002.Hub_#0003";
    tree.add("root", R"(USB\ROOT_HUB30\4&1)");

    DeviceIdentity identity = new_identity("video", "dshow", interface_path, "Cam");
    fill_from_device_path(identity, tree);
    EXPECT_EQ(identity.serial, "abc123");
    EXPECT_EQ(identity.stable_id, std::string(interface_path));
    EXPECT_EQ(identity.location, "Port_#0002.Hub_#0003");
    EXPECT_EQ(identity.instance, "00");

    // An empty port text keeps the path's.
    tree.nodes["device"].location = "";
    DeviceIdentity portless = new_identity("video", "dshow", interface_path, "Cam");
    fill_from_device_path(portless, tree);
    EXPECT_EQ(portless.serial, "abc123");
    EXPECT_EQ(portless.location, "6&2a8c5d7&0&0000");
}

TEST(DeviceFillFromPath, TheWalkStopsAfterEightNodes) {
    FakeDeviceTree tree;
    tree.add("n0", R"(USB\VID_0C45&PID_6366&MI_00\SN0001)", "n1");
    for (int i = 1; i < 8; ++i) {
        tree.add("n" + std::to_string(i), R"(USB\VID_0C45&PID_6366&MI_00\X)",
                 "n" + std::to_string(i + 1));
    }
    tree.add("n8", R"(USB\VID_0C45&PID_6366\REAL)").location = "Port_#0001.Hub_#0001";
    DeviceIdentity identity =
        new_identity("video", "dshow", R"(\\?\usb#vid_0c45&pid_6366&mi_00#sn0001#{x})", "Cam");
    fill_from_device_path(identity, tree);
    EXPECT_EQ(identity.serial, "sn0001");
    EXPECT_EQ(identity.location, "sn0001");

    tree.nodes["n7"].parent = std::nullopt;  // the walk ends at the top as well
    tree.nodes["n0"].parent = "n8";
    fill_from_device_path(identity, tree);
    EXPECT_EQ(identity.serial, "real");
    EXPECT_EQ(identity.location, "Port_#0001.Hub_#0001");
}

TEST(DeviceInstanceId, OnlyDevicePathsNameAnInstance) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {interface_path, R"(USB\VID_046D&PID_0825&MI_00\6&2A8C5D7&0&0000)"},
        {serial_path, R"(USB\VID_0C45&PID_6366\SN0001)"},
        {R"(\\?\hid#a#b#{c})", R"(HID\A\B)"},
        {R"(@device:pnp:\\?\usb#a#b#c)", std::nullopt},  // no interface class
        {R"(\\?\usb##b#{c})", std::nullopt},
        {R"(\\?\usb#a#b)", std::nullopt},
        {R"(@device:sw:{860bb310}\{abc})", std::nullopt},
        {"/dev/video0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(device_instance_id(path), expected);
    }
}

TEST(DeviceContainer, MachineContainersFallBackToTheFunction) {
    using Opt = std::optional<std::string_view>;
    struct Case {
        Opt guid;
        Opt fallback;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {" {8C7ED206-3F8A-4827-B3AB-AE9E1FAEFC6C} ", "x",
         "{8c7ed206-3f8a-4827-b3ab-ae9e1faefc6c}"},
        {"{00000000-0000-0000-0000-000000000000}", R"( usb\vid_1 )", R"(function:USB\VID_1)"},
        {"{00000000-0000-0000-FFFF-FFFFFFFFFFFF}", "a", "function:A"},
        {"odd", std::nullopt, "odd"},
        {"  ", "a", "function:A"},
        {std::nullopt, " ", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid.value_or("<none>"));
        EXPECT_EQ(container_text(c.guid, c.fallback), c.expected);
    }
}

TEST(DeviceContainer, FillContainerReadsTheNodeAndFallsBackToTheInstanceId) {
    FakeDeviceTree tree;
    tree.add("cam", R"(USB\VID_0C45&PID_6366\SN0001)").container =
        "{8C7ED206-3F8A-4827-B3AB-AE9E1FAEFC6C}";
    DeviceIdentity identity = new_identity("video", "dshow", serial_path, "Cam");
    fill_container(identity, tree);
    EXPECT_EQ(identity.container, "{8c7ed206-3f8a-4827-b3ab-ae9e1faefc6c}");

    tree.nodes["cam"].container = std::nullopt;
    fill_container(identity, tree);
    EXPECT_EQ(identity.container, R"(function:USB\VID_0C45&PID_6366\SN0001)");

    DeviceIdentity v4l2 = new_identity("video", "v4l2", "/dev/video0", "Cam");
    v4l2.container = "kept";
    fill_container(v4l2, tree);
    EXPECT_EQ(v4l2.container, "kept");
}

TEST(DeviceIdTexts, BracesCaseAndSpaceDoNotCount) {
    EXPECT_TRUE(id_texts_equal("{ABC-1}", "  abc-1 "));
    EXPECT_TRUE(id_texts_equal("{{x}}", "x"));
    EXPECT_TRUE(id_texts_equal("", "{}"));
    EXPECT_FALSE(id_texts_equal("abc", "abd"));
    EXPECT_FALSE(id_texts_equal("a b", "ab"));
}

}  // namespace
}  // namespace tandra
