#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/camera/camera_sound_open.h"
#include "media/camera/open_camera.h"
#include "media/capture/capture_open.h"
#include "media/test_media/test_media.h"

namespace tandra {
namespace {

TEST(OpenCamera, ADeviceNoLongerInTheTreeIsNotOpened) {
    const CaptureDevice gone{"/dev/video-gone", "Gone Camera", {}};
    std::vector<std::string> log;
    GateServices services = camera_gate_services(gone, {}, {}, "/nonexistent-root");
    EXPECT_FALSE(services.still_listed());
    const auto result = open_camera("Cam", gone, {}, {}, new_stop_flag());
    ASSERT_FALSE(result);
    EXPECT_EQ(std::get<open_failures::Failed>(result.error()).message,
              "The device changed while opening; waiting to reconnect");
}

TEST(OpenCamera, AttemptsFollowTheCanvas) {
    const CaptureDevice device{"/dev/video0", "Camera", {}};
    const GateServices services = camera_gate_services(device, {}, {30, 1920, 1080});
    const std::vector<CaptureMode> modes = {
        {"NV12", capture_rates::Single{60}, 60, 1920, 1080},
        {"NV12", capture_rates::Single{30}, 30, 1280, 720},
    };
    const auto attempts = services.order(modes);
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].fps, 30);
    EXPECT_EQ(attempts[2].fps, 60);
    EXPECT_FALSE(services.is_virtual());
}

// A camera of its own USB device, with a sound card there when `card` is set.
CaptureDevice camera_in_tree(const std::filesystem::path& root, const std::string& port,
                             bool card) {
    namespace fs = std::filesystem;
    const fs::path usb = root / "sys/devices/pci0000:00/0000:00:14.0/usb1" / port;
    fs::create_directories(usb / (port + ":1.0"));
    std::ofstream(usb / "idVendor") << "046d\n";
    if (card) {
        const fs::path at = usb / (port + ":1.2") / "sound/card7";
        fs::create_directories(at / "pcmC7D0c");
        std::ofstream(at / "id") << "NoSuchTandraCard\n";
        fs::create_directory_symlink(usb / (port + ":1.2"), at / "device");
        fs::create_directories(root / "sys/class/sound");
        fs::create_directory_symlink(at, root / "sys/class/sound/card7");
        fs::create_directory_symlink(at / "pcmC7D0c", root / "sys/class/sound/pcmC7D0c");
    }
    CaptureDeviceFacts facts;
    facts.bus = "usb";
    facts.location = "pci0000:00/0000:00:14.0/usb1/" + port + "/" + port + ":1.0";
    return {"/dev/video-sound-" + port, "Camera", facts};
}

TEST(OpenCamera, ACameraWhoseSoundCardFailsIsAfterwardsOpenedWithoutSound) {
    TestFolder tree;
    TestFolder media;
    write_test_media(media.path() / "picture.mkv", {.frames = 2, .sound = false});
    auto handle = open_capture_input("Cam", {"matroska", (media.path() / "picture.mkv").string()},
                                     {}, new_stop_flag());
    ASSERT_TRUE(handle) << open_failure_text(handle.error());

    const CaptureDevice with_card = camera_in_tree(tree.path(), "1-2", true);
    const CaptureDevice without_card = camera_in_tree(tree.path(), "1-3", false);
    EXPECT_EQ(camera_sound_capture_input(*camera_sound_input(with_card, tree.path())).address,
              "hw:CARD=NoSuchTandraCard,DEV=0");
    std::vector<std::string> log;
    const auto logger = [&](const std::string& line) { log.push_back(line); };

    EXPECT_FALSE(open_camera_sound("Desk", **handle, without_card, tree.path(), logger));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(known_without_sound(without_card.path));

    EXPECT_FALSE(open_camera_sound("Desk", **handle, with_card, tree.path(), logger));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("capture: \"Desk\" has no sound of its own (")) << log[0];
    EXPECT_TRUE(log[0].ends_with("); its Automatic sound is paired with an audio input instead"));
    EXPECT_TRUE(known_without_sound(with_card.path));

    EXPECT_FALSE(open_camera_sound("Desk", **handle, with_card, tree.path(), logger));
    EXPECT_EQ(log.size(), 1u);  // straight to the picture alone, without a new line
    EXPECT_FALSE((*handle)->has_sound());
}

}  // namespace
}  // namespace tandra
