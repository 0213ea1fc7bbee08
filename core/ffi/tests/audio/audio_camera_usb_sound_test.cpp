// A USB camera's microphone is found as its own sound on Linux, where the system gives no
// container ids: the camera's video node and the sound server's card share their USB device's bus
// path. A private PipeWire lists two USB microphones, one in the camera's device; the camera's
// node sits in a device tree the test lays out as the kernel does.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "audio/devices/device_host.h"
#include "audio/devices/pipewire_host.h"
#include "audio/planning/audio_device_reconcile.h"
#include "media/capture_device_choice.h"
#include "media/devices/capture_devices.h"
#include "model/commands/command.h"
#include "model/devices/device_identity_property.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/pipewire/pipewire_daemon.h"
#include "testing/pipewire/pipewire_suite.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class CameraUsbSound : public tandra::testing::PipewireSuite {};

void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

// A camera's first video node on interface 1.0 of the USB device in port 2 of the controller at
// 0000:00:14.0, as sysfs shows it (udev keeps no record of it here).
void lay_out_camera(const fs::path& root) {
    const fs::path usb = root / "sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
    write(usb / "idVendor", "046d");
    write(usb / "idProduct", "085e");
    write(usb / "product", "BRIO");
    const fs::path node = usb / "1-2:1.0/video4linux/video0";
    write(node / "name", "Logitech BRIO");
    write(node / "index", "0");
    fs::create_directory_symlink(usb / "1-2:1.0", node / "device");
    fs::create_directories(root / "sys/class/video4linux");
    fs::create_directory_symlink(node, root / "sys/class/video4linux/video0");
}

const audio::AudioDevice* listed(const std::vector<audio::AudioDevice>& devices,
                                 std::string_view id) {
    for (const audio::AudioDevice& device : devices) {
        if (device.identity.id == id) {
            return &device;
        }
    }
    return nullptr;
}

TEST_F(CameraUsbSound, ACameraTakesTheMicrophoneOfItsOwnUsbDevice) {
    ffi_testing::ScratchFolder tree;
    lay_out_camera(tree.path());
    const std::vector<CaptureDevice> cameras = list_capture_devices(tree.path());
    ASSERT_EQ(cameras.size(), 1u);

    // Neither microphone's name says whose it is; only the bus paths tell them apart.
    auto other = audio::PluggedSink::plug("usb_mic_a", "Audio/Source/Virtual", "USB Audio",
                                          {{"device.bus-path", "pci-0000:00:14.0-usb-0:3:1.0"}});
    ASSERT_TRUE(other) << other.error();
    auto own = audio::PluggedSink::plug("usb_mic_b", "Audio/Source/Virtual", "USB Audio",
                                        {{"device.bus-path", "pci-0000:00:14.0-usb-0:2:1.3"}});
    ASSERT_TRUE(own) << own.error();
    auto host = audio::make_pipewire_host();
    ASSERT_TRUE(host) << host.error().message;
    std::vector<audio::AudioDevice> endpoints;
    poll_until([&] {
        endpoints = (*host)->list_devices();
        return listed(endpoints, "pipewire:usb_mic_a") && listed(endpoints, "pipewire:usb_mic_b");
    });
    const audio::AudioDevice* microphone = listed(endpoints, "pipewire:usb_mic_b");
    ASSERT_NE(microphone, nullptr);
    ASSERT_NE(listed(endpoints, "pipewire:usb_mic_a"), nullptr);
    EXPECT_EQ(microphone->identity.container, "pci-0000:00:14.0-usb-0:2");

    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid camera = testing::add_source(state, "Cam", "tandra.camera");
    testing::edit_source(state, camera, [&](Source& source) {
        source.audio = AudioSettings{};
        source.props.values.insert_or_assign("device", Value(PropertyText{"/dev/video0"}));
    });
    ListedDevices devices;
    devices.devices.push_back(capture_device_identity(cameras[0]));
    add_audio_endpoints(devices, endpoints);
    const ReconcileRun run = reconcile_devices(state, devices);

    const Command paired = commands::SetProperty{
        camera, "audio_identity", Value(PropertyOpaque{identity_to_json(microphone->identity)})};
    EXPECT_NE(std::find(run.commands.begin(), run.commands.end(), paired), run.commands.end())
        << "the camera's sound is the microphone in its own device";
    const std::string line =
        "audio: Cam's sound is USB Audio (pipewire:usb_mic_b), its own device's (paired by "
        "pci-0000:00:14.0-usb-0:2)";
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), line), run.lines.end())
        << ::testing::PrintToString(run.lines);
}

}  // namespace
}  // namespace tandra
