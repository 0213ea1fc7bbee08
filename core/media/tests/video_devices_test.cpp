#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "media/video_devices.h"
#include "model/devices/tests/fake_device_tree.h"

namespace tandra {
namespace {

using testing::FakeDeviceTree;

constexpr const char* camera_path =
    R"(@device:pnp:\\?\usb#vid_046d&pid_0825&mi_00#6&2a8c5d7&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c90629ac}\global)";

TEST(VideoDeviceEntries, AppendsEachListedDeviceWithItsIdentityInOrder) {
    FakeDeviceTree tree;
    tree.add("iface", R"(USB\VID_046D&PID_0825&MI_00\6&2A8C5D7&0&0000)", "device").container =
        "{8C7ED206-3F8A-4827-B3AB-AE9E1FAEFC6C}";
    tree.add("device", R"(USB\VID_046D&PID_0825\ABC123)").location = "Port_#0002.Hub_#0003";

    std::vector<VideoDeviceEntry> entries(1);  // what the caller already holds stays first
    entries[0].name = "kept";
    video_device_entries({{camera_path, "C920"}, {"12", "Capture Card"}}, entries, tree);

    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "kept");

    const VideoDeviceEntry& camera = entries[1];
    EXPECT_EQ(camera.path, camera_path);
    EXPECT_EQ(camera.name, "C920");
    EXPECT_EQ(camera.identity.device_class, "video");
    EXPECT_EQ(camera.identity.backend, "dshow");
    EXPECT_EQ(camera.identity.id, camera_path);
    EXPECT_EQ(camera.identity.name, "C920");
    EXPECT_EQ(camera.identity.vendor_id, 0x046d);
    EXPECT_EQ(camera.identity.product_id, 0x0825);
    EXPECT_EQ(camera.identity.serial, "abc123");
    EXPECT_EQ(camera.identity.location, "Port_#0002.Hub_#0003");
    EXPECT_EQ(camera.identity.container, "{8c7ed206-3f8a-4827-b3ab-ae9e1faefc6c}");

    // A bare number is renumbered at every start: no stable id, nothing from the tree.
    const VideoDeviceEntry& card = entries[2];
    EXPECT_EQ(card.identity.id, "12");
    EXPECT_EQ(card.identity.stable_id, std::nullopt);
    EXPECT_EQ(card.identity.vendor_id, std::nullopt);
    EXPECT_EQ(card.identity.container, std::nullopt);
}

}  // namespace
}  // namespace tandra
