// The descriptive properties of a device node and the names and labels made from them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/fake_device_tree.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_properties.h"

namespace tandra {
namespace {

using namespace device_property_values;
using testing::FakeDeviceTree;

constexpr std::string_view path =
    R"(@device:pnp:\\?\usb#vid_046d&pid_0825#sn1#{65e8773d-8f56-11d0-a3b9-00a0c90629ac}\global)";

TEST(DeviceProperties, ReadsTextsAndListsInOrderAndSkipsTheRest) {
    FakeDeviceTree tree;
    auto& node = tree.add("cam", R"(USB\VID_046D&PID_0825\SN1)");
    node.properties[DeviceProperty::hardware_ids] =
        TextList{{"USB\\VID_046D&PID_0825&REV_0011", "", " USB\\VID_046D&PID_0825 "}};
    node.properties[DeviceProperty::friendly_name] = Text{std::string(" Capture Device \0junk", 20)};
    node.properties[DeviceProperty::bus_reported_description] = Text{"   "};
    node.properties[DeviceProperty::model] = Text{"Studio Cam 2"};
    node.properties[DeviceProperty::manufacturer] = Other{};

    const DeviceProperties expected = {
        {"friendly name", "Capture Device"},
        {"model", "Studio Cam 2"},
        {"hardware ids", "USB\\VID_046D&PID_0825&REV_0011, USB\\VID_046D&PID_0825"},
    };
    EXPECT_EQ(read_device_properties(path, tree), expected);

    // Above 65536 bytes as Windows stores it (two bytes a unit, with the NUL) is not read.
    node.properties[DeviceProperty::manufacturer] = Text{std::string(32767, 'a')};
    EXPECT_EQ(read_device_properties(path, tree).size(), 4u);
    node.properties[DeviceProperty::manufacturer] = Text{std::string(32768, 'a')};
    EXPECT_EQ(read_device_properties(path, tree), expected);

    EXPECT_TRUE(read_device_properties("/dev/video0", tree).empty());
    EXPECT_TRUE(read_device_properties(
                    R"(\\?\usb#vid_1111&pid_2222#x#{65e8773d-8f56-11d0-a3b9-00a0c90629ac})", tree)
                    .empty());
}

TEST(DeviceDisplayName, AddsTheModelOnlyWhenItSaysMore) {
    struct Case {
        DeviceProperties properties;
        std::string_view fallback;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "  Cam  ", "Cam"},
        {{{"friendly name", " "}, {"friendly name", "Capture Device"}, {"model", "Studio Cam 2"}},
         "x",
         "Capture Device (Studio Cam 2)"},
        {{{"friendly name", "Capture Device"}, {"bus-reported", "Studio Cam"}}, "x",
         "Capture Device (Studio Cam)"},
        {{{"friendly name", "Studio Cam 2 Pro"}, {"model", "studio cam 2"}}, "x",
         "Studio Cam 2 Pro"},
        {{{"friendly name", "CAM"}, {"model", "cam"}}, "x", "CAM"},
        {{{"model", "Studio"}}, "Cam", "Cam (Studio)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(device_display_name(c.properties, c.fallback), c.expected);
    }
}

TEST(DeviceLabel, TagsTheUsbOrPciIdsAndIsEmptyWhenItAddsNothing) {
    DeviceIdentity usb = new_identity("video", "dshow", "x", "Cam");
    usb.vendor_id = 0x46d;
    usb.product_id = 0x825;
    const DeviceProperties properties = {{"friendly name", "Capture Device"},
                                         {"model", "Studio Cam 2"}};
    EXPECT_EQ(device_label(usb, properties), "Capture Device (Studio Cam 2) \u00B7 046D:0825");

    const DeviceIdentity pci =
        new_identity("video", "dshow", R"(\\?\pci#ven_8086&dev_1a2b#3&1#{x})", "Card");
    EXPECT_EQ(device_label(pci, {}), "Card \u00B7 8086:1A2B");

    const DeviceIdentity plain = new_identity("video", "v4l2", "/dev/video0", " Cam ");
    EXPECT_EQ(device_label(plain, {}), "");
    EXPECT_EQ(device_label(plain, properties), "Capture Device (Studio Cam 2)");
    DeviceIdentity modelled = plain;
    modelled.model = "Studio";
    EXPECT_EQ(device_label(modelled, {}), "Studio");
}

}  // namespace
}  // namespace tandra
