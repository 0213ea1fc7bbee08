#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "media/devices/camera_sound.h"
#include "media/devices/capture_devices.h"
#include "media/devices/device_list_cache.h"
#include "media/devices/usb_device_key.h"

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

    // A sound card whose device is `parent` under sys/devices, with its PCM nodes ("pcmC1D0c").
    void sound_card(const std::string& parent, int card, const std::string& id,
                    const std::vector<std::string>& pcms) {
        const fs::path device = root_ / "sys/devices" / parent;
        const fs::path at = device / "sound" / ("card" + std::to_string(card));
        if (!id.empty()) {
            write(at / "id", id);
        }
        fs::create_directories(at);
        fs::create_directory_symlink(device, at / "device");
        const fs::path sound = root_ / "sys/class/sound";
        fs::create_directories(sound);
        fs::create_directory_symlink(at, sound / ("card" + std::to_string(card)));
        for (const std::string& pcm : pcms) {
            fs::create_directories(at / pcm);
            fs::create_directory_symlink(at / pcm, sound / pcm);
        }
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

TEST(UsbDeviceKey, ABusPathGivesItsUsbDeviceWithoutTheInterface) {
    using O = std::optional<std::string>;
    struct Case {
        const char* bus_path;
        O key;
    };
    for (const Case& c : {
             Case{"pci-0000:00:14.0-usb-0:2:1.0", O("pci-0000:00:14.0-usb-0:2")},
             Case{"pci-0000:00:14.0-usb-0:2:1.3", O("pci-0000:00:14.0-usb-0:2")},
             Case{"pci-0000:00:14.0-usb-0:2", O("pci-0000:00:14.0-usb-0:2")},
             Case{"pci-0000:00:14.0-usb-0:3.1.2:1.0", O("pci-0000:00:14.0-usb-0:3.1.2")},
             Case{"platform-xhci-hcd.0.auto-usb-0:1:1.0", O("platform-xhci-hcd.0.auto-usb-0:1")},
             Case{"pci-0000:00:1f.3", std::nullopt},
             Case{"pci-0000:00:14.0-usb-0:2:1", std::nullopt},
             Case{"pci-0000:00:14.0-usb-0:x:1.0", std::nullopt},
             Case{"pci-0000:00:14.0-usb-0", std::nullopt},
             Case{"pci-0000:00:14.0-nousb-0:2:1.0", std::nullopt},
             Case{"", std::nullopt},
         }) {
        EXPECT_EQ(usb_device_key(c.bus_path), c.key) << c.bus_path;
    }
}

// The camera's picture and its microphone sit on two interfaces of one USB device: the video
// node's key is the device's, from its udev record where udev keeps one, else from where it sits.
TEST(UsbDeviceKey, AVideoNodeIsKeyedByItsUsbDevice) {
    FakeTree tree;
    const std::string recorded = "pci0000:00/0000:00:14.0/usb1/1-2";
    const std::string hubbed = "pci0000:00/0000:00:1d.0/usb2/2-1/2-1.4";
    for (const std::string& usb :
         {recorded, hubbed, std::string("pci0000:00/0000:00:1d.0/usb2/2-1")}) {
        FakeTree::write(tree.root() / "sys/devices" / usb / "idVendor", "046d");
        FakeTree::write(tree.root() / "sys/devices" / usb / "idProduct", "085e");
    }
    tree.node(recorded + "/1-2:1.0", "video0", "BRIO", 0);
    FakeTree::write(tree.root() / "sys/class/video4linux/video0/dev", "81:0");
    // udev's own path for the node wins over the one made from sysfs.
    FakeTree::write(tree.root() / "run/udev/data/c81:0",
                    "I:123\nE:ID_VENDOR=046d\nE:ID_PATH=pci-0000:00:14.0-usb-0:7:1.0\nG:uaccess");
    tree.node(hubbed + "/2-1.4:1.0", "video2", "Webcam", 0);
    FakeTree::write(tree.root() / "sys/class/video4linux/video2/dev", "81:2");
    tree.node("pci0000:00/0000:00:1c.0/0000:03:00.0", "video4", "Capture Card 4K", 0);

    const std::vector<CaptureDevice> devices = list_capture_devices(tree.root());
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].facts.usb_key, "pci-0000:00:14.0-usb-0:7");
    EXPECT_EQ(devices[1].facts.usb_key, "pci-0000:00:1d.0-usb-0:1.4") << "the device behind a hub";
    EXPECT_EQ(devices[2].facts.usb_key, std::nullopt) << "a card on PCI is no USB device";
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

TEST(CameraSound, FindsTheCaptureCardOfTheCamerasOwnUsbDevice) {
    FakeTree tree;
    const std::string camera = "pci0000:00/0000:00:14.0/usb1/1-2";
    const std::string other = "pci0000:00/0000:00:14.0/usb1/1-3";
    for (const std::string& usb : {camera, other}) {
        FakeTree::write(tree.root() / "sys/devices" / usb / "idVendor", "046d");
        FakeTree::write(tree.root() / "sys/devices" / usb / "idProduct", "085e");
    }
    tree.node(camera + "/1-2:1.0", "video0", "BRIO", 0);
    tree.node(other + "/1-3:1.0", "video2", "Webcam", 0);
    tree.node("pci0000:00/0000:00:1c.0/0000:03:00.0", "video4", "Capture Card", 0);
    // The onboard card comes first and the other camera's card is nearer in number: neither is
    // the camera's. Its own card plays as well as records; the lowest capture device is taken.
    tree.sound_card("pci0000:00/0000:00:1f.3", 0, "PCH", {"pcmC0D0c", "pcmC0D0p"});
    tree.sound_card(other + "/1-3:1.2", 1, "Webcam", {"pcmC1D0c"});
    tree.sound_card(camera + "/1-2:1.3", 2, "BRIO", {"pcmC2D3c", "pcmC2D1c", "pcmC2D0p"});

    const std::vector<CaptureDevice> devices = list_capture_devices(tree.root());
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(camera_sound_input(devices[0], tree.root()),
              (CameraSoundInput{2, 1, "BRIO", "hw:CARD=BRIO,DEV=1"}));
    EXPECT_EQ(camera_sound_input(devices[1], tree.root()),
              (CameraSoundInput{1, 0, "Webcam", "hw:CARD=Webcam,DEV=0"}));
    EXPECT_EQ(camera_sound_input(devices[2], tree.root()), std::nullopt);  // not USB
}

TEST(CameraSound, CamerasWithoutARecordingCardHaveNoSound) {
    struct Case {
        const char* what;
        std::vector<std::string> pcms;  // of the camera's own card; none: no card at all
        bool has_card;
        std::optional<std::string> alsa_name;
    };
    const std::vector<Case> cases = {
        {"no card", {}, false, std::nullopt},
        {"a card that only plays", {"pcmC0D0p"}, true, std::nullopt},
        {"a card without an id", {"pcmC0D0c"}, true, "hw:0,0"},
    };
    for (const Case& c : cases) {
        FakeTree tree;
        const std::string usb = "pci0000:00/0000:00:14.0/usb1/1-4";
        FakeTree::write(tree.root() / "sys/devices" / usb / "idVendor", "1234");
        tree.node(usb + "/1-4:1.0", "video0", "Cam", 0);
        if (c.has_card) {
            tree.sound_card(usb + "/1-4:1.1", 0, "", c.pcms);
        }
        const auto devices = list_capture_devices(tree.root());
        ASSERT_EQ(devices.size(), 1u) << c.what;
        const auto sound = camera_sound_input(devices[0], tree.root());
        EXPECT_EQ(sound ? std::optional(sound->alsa_name) : std::nullopt, c.alsa_name) << c.what;
    }
}

TEST(CameraSound, ADeviceRememberedWithoutSoundStaysSo) {
    const std::string path = "/dev/video-remembered-test";
    EXPECT_FALSE(known_without_sound(path));
    EXPECT_TRUE(remember_without_sound(path));
    EXPECT_FALSE(remember_without_sound(path));  // already on the list
    EXPECT_TRUE(known_without_sound(path));
    EXPECT_FALSE(known_without_sound("/dev/video-other-test"));
}

TEST(DeviceListCache, ReusesAListingForHalfASecond) {
    FakeTree tree;
    tree.node("pci0000:00/0000:00:1c.0/0000:03:00.0", "video0", "First", 0);
    CaptureDeviceListCache::Clock::time_point now{std::chrono::seconds(100)};
    CaptureDeviceListCache cache(tree.root(), [&] { return now; });
    const auto names = [&] {
        std::vector<std::string> out;
        for (const CaptureDevice& device : cache.devices()) {
            out.push_back(device.name);
        }
        return out;
    };
    EXPECT_EQ(names(), std::vector<std::string>{"First"});
    tree.node("pci0000:00/0000:00:1c.0/0000:04:00.0", "video1", "Second", 0);
    now += std::chrono::milliseconds(100);
    EXPECT_EQ(names(), std::vector<std::string>{"First"});  // within half a second: no new read
    now -= std::chrono::seconds(5);                         // a clock that went back is fresh
    EXPECT_EQ(names(), std::vector<std::string>{"First"});
    now += std::chrono::seconds(6);
    EXPECT_EQ(names(), (std::vector<std::string>{"First", "Second"}));
    tree.node("pci0000:00/0000:00:1c.0/0000:05:00.0", "video2", "Third", 0);
    now += std::chrono::milliseconds(499);
    // The listing stored last is 499 ms old.
    EXPECT_EQ(names(), (std::vector<std::string>{"First", "Second"}));
    now += std::chrono::milliseconds(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"First", "Second", "Third"}));
}

}  // namespace
}  // namespace tandra
