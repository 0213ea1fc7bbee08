// The desktop's monitors placed on the cards whose connected connectors a made-up /sys/class/drm
// tree lists; a monitor on a disconnected connector or of no connector is claimed by no card.

#include "gpu/cards/monitor_placement.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tandra::gpu {
namespace {

namespace fs = std::filesystem;

struct DrmTree {
    std::string pattern = (fs::temp_directory_path() / "tandra-drm-XXXXXX").string();
    fs::path root = ::mkdtemp(pattern.data());
    fs::path drm = root / "drm";
    ~DrmTree() { fs::remove_all(root); }

    void card(const std::string& card, const std::string& pci_folder) {
        fs::create_directories(root / "pci" / pci_folder);
        fs::create_directories(drm / card);
        fs::create_directory_symlink(root / "pci" / pci_folder, drm / card / "device");
    }
    void connector(const std::string& entry, const std::string& status) {
        fs::create_directories(drm / entry);
        std::ofstream(drm / entry / "status") << status << "\n";
    }
};

TEST(MonitorPlacement, ConnectedConnectorsOfEachCardInNameOrder) {
    DrmTree tree;
    tree.card("card0", "0000:03:00.0");
    tree.card("card1", "0000:00:02.0");
    tree.connector("card0-HDMI-A-1", "connected");
    tree.connector("card0-DP-1", "disconnected");
    tree.connector("card1-eDP-1", "connected");
    tree.connector("card1-DP-2", "connected");
    tree.connector("card2-DP-3", "connected");  // a card folder without its device
    fs::create_directories(tree.drm / "renderD128");
    std::ofstream(tree.drm / "version") << "drm 1.1.0\n";

    const std::vector<ConnectedOutput> outputs = connected_outputs(tree.drm.string());
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].name, "DP-2");
    EXPECT_EQ(outputs[0].card_pci, "00:02.0");
    EXPECT_EQ(outputs[1].name, "HDMI-A-1");
    EXPECT_EQ(outputs[1].card_pci, "03:00.0");
    EXPECT_EQ(outputs[2].name, "eDP-1");
    EXPECT_EQ(outputs[2].card_pci, "00:02.0");

    const MonitorPlacement placement =
        place_monitors({"HDMI-1", "eDP-1", "DP-1", "screen", "DP-2"}, outputs);
    EXPECT_EQ(placement.by_card.at("03:00.0"), std::vector<std::string>{"HDMI-1"});
    EXPECT_EQ(placement.by_card.at("00:02.0"), (std::vector<std::string>{"eDP-1", "DP-2"}));
    EXPECT_EQ(placement.unplaced, (std::vector<std::string>{"DP-1", "screen"}));
}

TEST(MonitorPlacement, NoDrmFolderClaimsNoMonitor) {
    EXPECT_TRUE(connected_outputs("/nonexistent/drm").empty());
    const MonitorPlacement placement = place_monitors({"screen"}, {});
    EXPECT_TRUE(placement.by_card.empty());
    EXPECT_EQ(placement.unplaced, std::vector<std::string>{"screen"});
}

TEST(MonitorPlacement, MonitorNamesAgainstConnectorNames) {
    struct Case {
        const char* monitor;
        const char* connector;
        bool same;
    };
    const Case cases[] = {
        {"DP-1", "DP-1", true},         {"HDMI-1", "HDMI-A-1", true},
        {"HDMI-A-1", "HDMI-A-1", true}, {"HDMI-2", "HDMI-A-1", false},
        {"HDMI-1", "HDMI-B-1", false},  {"DP-1", "DP-10", false},
        {"eDP-1", "DP-1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(monitor_on_connector(c.monitor, c.connector), c.same)
            << c.monitor << " on " << c.connector;
    }
}

}  // namespace
}  // namespace tandra::gpu
