// The system's device tree answers without devices and names every USB node it finds the way
// the identity code reads it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/devices/device_tree.h"
#include "model/devices/device_text.h"

namespace tandra {
namespace {

TEST(DeviceTreeLinux, UnknownIdsFailAndContainersAreNotAvailable) {
    const std::unique_ptr<DeviceTree> tree = system_device_tree();
    EXPECT_FALSE(tree->locate(R"(USB\VID_0000&PID_0000\NO-SUCH-DEVICE)"));
    EXPECT_FALSE(tree->device_id("/sys/devices/no-such-node"));
    EXPECT_FALSE(tree->parent("/sys/devices/no-such-node"));
    EXPECT_EQ(tree->container_id("/sys/devices/no-such-node"),
              fail("not available on this system"));
}

// Every USB device present is found again by the id the tree gives it; on a machine without
// USB devices there is nothing to check.
TEST(DeviceTreeLinux, PresentUsbDevicesAreFoundByTheirOwnIds) {
    const std::filesystem::path usb = "/sys/bus/usb/devices";
    std::error_code error;
    if (!std::filesystem::is_directory(usb, error)) {
        GTEST_SKIP() << "no USB devices here";
    }
    const std::unique_ptr<DeviceTree> tree = system_device_tree();
    for (const auto& entry : std::filesystem::directory_iterator(usb, error)) {
        const std::string node = std::filesystem::canonical(entry.path(), error).string();
        Result<std::string> id = tree->device_id(node);
        if (!id) {
            continue;
        }
        SCOPED_TRACE(*id);
        EXPECT_TRUE(id->starts_with("USB\\VID_"));
        EXPECT_TRUE(usb_or_pci_id(*id));
        Result<DeviceNode> found = tree->locate(*id);
        ASSERT_TRUE(found);
        EXPECT_EQ(tree->device_id(*found), id);
    }
}

}  // namespace
}  // namespace tandra
