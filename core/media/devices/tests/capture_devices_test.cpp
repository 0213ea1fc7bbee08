#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "media/devices/capture_devices.h"

namespace tandra {
namespace {
namespace fs = std::filesystem;

// A device tree laid out as the kernel's: nodes under their parent device in /sys/devices, with
// links to them from /sys/class/video4linux.
class FakeTree {
  public:
    FakeTree() {
        std::string pattern = (fs::temp_directory_path() / "tandra-sysfs-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
    }
    ~FakeTree() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }

    static void write(const fs::path& file, std::string_view text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text << "\n";
    }

    // `parent` under sys/devices; the node sits in its video4linux folder.
    void node(const std::string& parent, const std::string& node, const std::string& name,
              int index) {
        const fs::path device = root_ / "sys/devices" / parent;
        const fs::path at = device / "video4linux" / node;
        write(at / "name", name);
        write(at / "index", std::to_string(index));
        if (!parent.starts_with("virtual")) {
            fs::create_directory_symlink(device, at / "device");
        }
        fs::create_directories(root_ / "sys/class/video4linux");
        fs::create_directory_symlink(at, root_ / "sys/class/video4linux" / node);
    }

  private:
    fs::path root_;
};

TEST(CaptureDevices, ListsEachDevicesFirstNodeWithItsFacts) {
    FakeTree tree;
    const std::string usb = "pci0000:00/0000:00:14.0/usb1/1-2";
    FakeTree::write(tree.root() / "sys/devices" / usb / "idVendor", "046d");
    FakeTree::write(tree.root() / "sys/devices" / usb / "idProduct", "085e");
    FakeTree::write(tree.root() / "sys/devices" / usb / "serial", "A1B2C3");
    FakeTree::write(tree.root() / "sys/devices" / usb / "product", "BRIO");
    tree.node(usb + "/1-2:1.0", "video0", "Logitech BRIO", 0);
    tree.node(usb + "/1-2:1.0", "video1", "Logitech BRIO", 1);  // metadata node
    tree.node("pci0000:00/0000:00:1c.0/0000:03:00.0", "video10", "Capture Card 4K", 0);
    tree.node("virtual/video4linux-loop", "video2", "Dummy video device (0x0000)", 0);

    const std::vector<CaptureDevice> devices = list_capture_devices(tree.root());
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].path, "/dev/video0");
    EXPECT_EQ(devices[0].name, "Logitech BRIO");
    EXPECT_EQ(devices[0].facts.vendor_id, 0x046d);
    EXPECT_EQ(devices[0].facts.product_id, 0x085e);
    EXPECT_EQ(devices[0].facts.serial, "A1B2C3");
    EXPECT_EQ(devices[0].facts.model, "BRIO");
    EXPECT_EQ(devices[0].facts.location, usb + "/1-2:1.0");
    EXPECT_EQ(capture_device_kind(devices[0]).label, "USB");

    EXPECT_EQ(devices[1].path, "/dev/video2");  // in node-number order
    const CaptureDeviceKind loop = capture_device_kind(devices[1]);
    EXPECT_EQ(loop.label, "virtual camera");
    EXPECT_EQ(loop.instance, 2u);

    EXPECT_EQ(devices[2].path, "/dev/video10");
    EXPECT_EQ(capture_device_kind(devices[2]).label, "PCIe");
    EXPECT_FALSE(devices[2].facts.vendor_id);
}

TEST(CaptureDevices, AMissingTreeListsNothing) {
    EXPECT_TRUE(list_capture_devices("/nonexistent-root").empty());
}

TEST(CaptureDevices, KindsByName) {
    const auto kind = [](std::string name) {
        return capture_device_kind(CaptureDevice{"/dev/video5", std::move(name), {}}).label;
    };
    EXPECT_EQ(kind("Cam NDI HX"), "NDI");
    EXPECT_EQ(kind("NDIcam"), "");
    EXPECT_EQ(kind("OBS Virtual Camera"), "virtual camera");
    EXPECT_EQ(kind("USB Video Device"), "");
    EXPECT_TRUE(is_virtual_camera("v4l2loopback device"));
    EXPECT_FALSE(is_virtual_camera("USB Video Device"));
}

TEST(CaptureDevices, StoredDevicesResolveByPathOrName) {
    const std::vector<CaptureDevice> devices = {
        {"/dev/video0", "USB Camera", {}},
        {"/dev/video2", "USB Camera", {}},
        {"/dev/video4", "Capture Card", {}},
    };
    EXPECT_EQ(resolve_device_path("USB Camera", std::nullopt, devices), std::nullopt);
    EXPECT_EQ(resolve_device_path("USB Camera", "VIDEO2", devices), "/dev/video2");
    EXPECT_EQ(resolve_device_path("Capture Card", std::nullopt, devices), "/dev/video4");
    EXPECT_EQ(resolve_device_path("/dev/VIDEO4", std::nullopt, devices), "/dev/video4");
    EXPECT_EQ(resolve_device_path("/dev/video9", "video2", devices), "/dev/video2");
    EXPECT_EQ(resolve_device_path("/dev/video9", std::nullopt, devices), std::nullopt);
}

}  // namespace
}  // namespace tandra
