#include "gpu/cards/display_connectors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tandra::gpu {
namespace {

namespace fs = std::filesystem;

// A 128-byte EDID base block whose first descriptor names the monitor (padded the EDID way).
std::vector<uint8_t> edid_named(std::string_view name, uint8_t serial = 1) {
    std::vector<uint8_t> e(128, 0);
    const uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(std::begin(header), std::end(header), e.begin());
    e[12] = serial;
    // Descriptor 1: a serial-number text (0xFF), descriptor 2: the name (0xFC).
    e[54 + 3] = 0xFF;
    e[72 + 3] = 0xFC;
    for (size_t i = 0; i < 13; ++i) {
        e[72 + 5 + i] =
            i < name.size() ? static_cast<uint8_t>(name[i]) : (i == name.size() ? 0x0A : 0x20);
    }
    return e;
}

TEST(EdidMonitorName, TheNameDescriptorIsReadAndAnythingElseGivesNone) {
    EXPECT_EQ(edid_monitor_name(edid_named("DELL U2720Q")), "DELL U2720Q");
    // All 13 bytes used: no line feed.
    EXPECT_EQ(edid_monitor_name(edid_named("ABCDEFGHIJKLM")), "ABCDEFGHIJKLM");
    std::vector<uint8_t> odd = edid_named("Bad\x01Name");
    EXPECT_EQ(edid_monitor_name(odd), "Bad?Name");
    std::vector<uint8_t> unnamed = edid_named("x");
    unnamed[72 + 3] = 0xFE;
    EXPECT_EQ(edid_monitor_name(unnamed), "");
    std::vector<uint8_t> no_header = edid_named("x");
    no_header[0] = 1;
    EXPECT_EQ(edid_monitor_name(no_header), "");
    const std::vector<uint8_t> short_block = edid_named("x");
    EXPECT_EQ(edid_monitor_name(std::span(short_block).first(100)), "");
}

class DrmTree : public testing::Test {
  protected:
    fs::path root = fs::path(testing::TempDir()) / "tandra-drm";
    fs::path pci = fs::path(testing::TempDir()) / "tandra-drm-pci";

    void SetUp() override {
        fs::remove_all(root);
        fs::remove_all(pci);
        fs::create_directories(root);
        fs::create_directories(pci / "0000:01:00.0");
        fs::create_directories(pci / "0000:00:02.0");
        fs::create_directories(pci / "vkms");
    }
    void TearDown() override {
        fs::remove_all(root);
        fs::remove_all(pci);
    }
    void card(const std::string& name, const std::string& device) {
        fs::create_directories(root / name);
        fs::create_directory_symlink(pci / device, root / name / "device");
    }
    void connector(const std::string& name, const std::string& status,
                   const std::vector<uint8_t>& edid = {}) {
        fs::create_directories(root / name);
        std::ofstream(root / name / "status") << status << "\n";
        std::ofstream(root / name / "edid", std::ios::binary)
            .write(reinterpret_cast<const char*>(edid.data()),
                   static_cast<std::streamsize>(edid.size()));
    }
};

TEST_F(DrmTree, ConnectedDisplaysCarryTheirCardsSlot) {
    card("card0", "0000:01:00.0");
    card("card1", "0000:00:02.0");
    card("card2", "vkms");
    fs::create_directories(root / "renderD128");
    connector("card0-HDMI-A-1", "disconnected");
    connector("card0-DP-1", "connected", edid_named("DELL U2720Q"));
    connector("card1-eDP-1", "connected");
    connector("card2-Virtual-1", "connected");
    fs::create_directories(root / "card1-DP-2");  // no status file: left out

    const std::vector<DisplayConnector> displays = connected_displays(root.string());
    ASSERT_EQ(displays.size(), 3u);
    EXPECT_EQ(displays[0].card, "card0");
    EXPECT_EQ(displays[0].connector, "DP-1");
    EXPECT_EQ(displays[0].pci, "01:00.0");
    EXPECT_EQ(displays[0].edid, edid_named("DELL U2720Q"));
    EXPECT_EQ(displays[1].connector, "eDP-1");
    EXPECT_EQ(displays[1].pci, "00:02.0");
    EXPECT_TRUE(displays[1].edid.empty());
    EXPECT_EQ(displays[2].connector, "Virtual-1");
    EXPECT_EQ(displays[2].pci, std::nullopt);

    const std::vector<DisplayOutput> outputs = display_outputs(displays);
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0], (DisplayOutput{"DELL U2720Q", "DP-1", "01:00.0", "", {}, {}}));
    EXPECT_EQ(outputs[1], (DisplayOutput{"eDP-1", "eDP-1", "00:02.0", "", {}, {}}));
    EXPECT_TRUE(connected_displays((root / "none").string()).empty());
}

TEST(ConnectorForDisplay, EdidBytesFirstThenTheOutputsName) {
    const std::vector<DisplayConnector> connectors = {
        {"card0", "DP-1", "01:00.0", edid_named("A", 1)},
        {"card0", "HDMI-A-1", "01:00.0", edid_named("A", 2)},
        {"card1", "eDP-1", "00:02.0", {}},
        {"card1", "DP-3", "00:02.0", {}},
        {"card2", "DP-3", "02:00.0", {}},
    };
    struct Row {
        const char* name;
        std::string_view output;
        std::vector<uint8_t> edid;
        int want;  // index, or -1 for none
    };
    const Row rows[] = {
        // Same model, told apart by the serial inside the bytes, whatever the name says.
        {"the second monitor by its bytes", "DP-1", edid_named("A", 2), 1},
        {"bytes nobody has", "DP-1", edid_named("B"), -1},
        {"a name as the kernel writes it", "HDMI-A-1", {}, 1},
        {"a name as the X server writes it", "HDMI-1", {}, 1},
        {"a laptop panel", "eDP-1", {}, 2},
        {"one name on two cards", "DP-3", {}, -1},
        {"no such output", "VGA-1", {}, -1},
    };
    for (const Row& row : rows) {
        const DisplayConnector* found = connector_for_display(connectors, row.output, row.edid);
        if (row.want < 0) {
            EXPECT_EQ(found, nullptr) << row.name;
        } else {
            EXPECT_EQ(found, &connectors[static_cast<size_t>(row.want)]) << row.name;
        }
    }
}

TEST(DesktopDisplayOutputs, EachDesktopDisplayGetsTheCardOfItsConnector) {
    const std::vector<DisplayConnector> connectors = {
        {"card0", "DP-1", "01:00.0", edid_named("DELL U2720Q")},
        {"card1", "HDMI-A-1", "00:02.0", {}},
    };
    const std::vector<DesktopDisplay> desktop = {
        {"DP-1-0", edid_named("DELL U2720Q"), 3840, 2160},  // the driver's own output name
        {"HDMI-1", {}, 1920, 1080},
        {"VIRTUAL1", {}, 0, 0},
    };
    const std::vector<DisplayOutput> outputs = desktop_display_outputs(desktop, connectors);
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0], (DisplayOutput{"DELL U2720Q",
                                         "DP-1-0",
                                         "01:00.0",
                                         "",
                                         {},
                                         std::pair<uint32_t, uint32_t>{3840, 2160}}));
    EXPECT_EQ(
        outputs[1],
        (DisplayOutput{
            "HDMI-1", "HDMI-1", "00:02.0", "", {}, std::pair<uint32_t, uint32_t>{1920, 1080}}));
    EXPECT_EQ(outputs[2], (DisplayOutput{"VIRTUAL1", "VIRTUAL1", std::nullopt, "", {}, {}}));
}

}  // namespace
}  // namespace tandra::gpu
