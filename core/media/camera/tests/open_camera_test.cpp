#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "media/camera/camera_sound_open.h"
#include "media/camera/open_camera.h"
#include "media/capture/capture_open.h"
#include "media/capture/source_sound_board.h"
#include "media/test_media/test_media.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

TEST(OpenCamera, ADeviceNoLongerInTheTreeIsNotOpened) {
    const CaptureDevice gone{"/dev/video-gone", "Gone Camera", {}};
    std::vector<std::string> log;
    GateServices services = camera_gate_services(gone, {}, {}, "/nonexistent-root");
    EXPECT_FALSE(services.still_listed());
    const auto result = open_camera("Cam", gone, {}, {}, cancel_flag_new());
    ASSERT_FALSE(result);
    EXPECT_EQ(std::get<open_failures::Failed>(result.error()).message,
              "The device changed while opening; waiting to reconnect");
}

TEST(OpenCamera, AttemptsFollowTheCanvas) {
    const CaptureDevice device{"/dev/video0", "Camera", {}};
    const GateServices services = camera_gate_services(device, {}, {30, 1920, 1080});
    const std::vector<CaptureMode> modes = {
        {"NV12", capture_rates::Any{}, 60, 1920, 1080},
        {"NV12", capture_rates::Any{}, 30, 1280, 720},
    };
    const auto attempts = services.order(modes);
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].rate, 30);
    EXPECT_EQ(attempts[2].rate, 60);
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
                                     {}, cancel_flag_new());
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

// The camera's picture node in the tree's video4linux list, as the kernel links it.
std::string list_camera_node(const std::filesystem::path& root, const std::string& port,
                             const std::string& node) {
    namespace fs = std::filesystem;
    const fs::path interface =
        root / "sys/devices/pci0000:00/0000:00:14.0/usb1" / port / (port + ":1.0");
    const fs::path at = interface / "video4linux" / node;
    fs::create_directories(at);
    std::ofstream(at / "name") << "Desk Camera\n";
    std::ofstream(at / "index") << "0\n";
    fs::create_directory_symlink(interface, at / "device");
    fs::create_directories(root / "sys/class/video4linux");
    fs::create_directory_symlink(at, root / "sys/class/video4linux" / node);
    return "/dev/" + node;
}

// What the installed receiver was handed, by source.
struct HandedSound {
    std::mutex lock;
    std::map<Uuid, size_t> samples;

    size_t of(const Uuid& source) {
        std::lock_guard hold(lock);
        return samples[source];
    }
};

TEST(OpenCamera, ACameraSourcesCaptureSoundGoesOutAsItsSoundOnlyForAListedCamera) {
    TestFolder tree;
    camera_in_tree(tree.path(), "1-4", true);
    const std::string listed = list_camera_node(tree.path(), "1-4", "video31");
    HandedSound handed;
    const uint64_t token =
        install_source_sound_receiver([&](const Uuid& source, std::span<const float> block) {
            std::lock_guard hold(handed.lock);
            handed.samples[source] += block.size();
        });
    Uuid listed_source{};
    listed_source.bytes[15] = 0x41;
    Uuid unlisted_source{};
    unlisted_source.bytes[15] = 0x42;
    std::vector<std::string> log;
    const auto logger = [&](const std::string& line) { log.push_back(line); };
    // Live devices with a sound of their own stand in for the cameras' streams.
    const auto open_live = [] {
        return open_capture_input("Cam", {"lavfi", live_device_with_sound(0.1f, 0.1f, 0.3)}, {},
                                  cancel_flag_new());
    };
    auto unlisted_capture = open_live();
    auto listed_capture = open_live();
    ASSERT_TRUE(unlisted_capture) << open_failure_text(unlisted_capture.error());
    ASSERT_TRUE(listed_capture) << open_failure_text(listed_capture.error());

    EXPECT_FALSE(open_camera_source_sound("Desk", **unlisted_capture, "/dev/video-unlisted",
                                          unlisted_source, tree.path(), logger));
    EXPECT_TRUE(log.empty());
    // The card does not open here, so the source hears the capture's own stream alone.
    EXPECT_FALSE(open_camera_source_sound("Desk", **listed_capture, listed, listed_source,
                                          tree.path(), logger));
    EXPECT_EQ(log.size(), 1u);
    poll_until([&] { return handed.of(listed_source) >= 9600; });
    // Both devices end by themselves.
    poll_until([&] { return (*listed_capture)->error() && (*unlisted_capture)->error(); });
    const std::weak_ptr<const void> listed_streaming = (*listed_capture)->shared_state();
    const std::weak_ptr<const void> unlisted_streaming = (*unlisted_capture)->shared_state();
    listed_capture->reset();
    unlisted_capture->reset();
    EXPECT_TRUE(wait_until_released(listed_streaming));
    EXPECT_TRUE(wait_until_released(unlisted_streaming));
    remove_source_sound_receiver(token);
    EXPECT_GE(handed.of(listed_source), 9600u);
    EXPECT_EQ(handed.of(unlisted_source), 0u);
}

}  // namespace
}  // namespace tandra
