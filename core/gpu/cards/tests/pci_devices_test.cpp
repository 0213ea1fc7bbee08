#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gpu/cards/pci_devices.h"
#include "card_printing.h"
#include "gpu/cards/tests/fake_pci_devices.h"

namespace tandra::gpu {
namespace {

TEST(PciDevices, OnlyDisplayControllersBecomeCards) {
    FakePciDevices source({
        {"0000:00:02.0", 0x8086, 0x9bc4, 0x1234, 0x030000, "Onboard IGD"},
        {"0000:00:1f.3", 0x8086, 0xa348, 0, 0x040300, ""},
        {"0000:01:00.0", 0x10de, 0x2204, 0x3881, 0x030200, ""},
        {"0001:0a:1f.7", 0x1002, 0x73bf, 0, 0x038000, ""},
    });
    std::vector<ListedAdapter> cards = display_cards(source);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].id, (AdapterId{"Onboard IGD", 0x8086, 0x9bc4, "00:02.0", std::nullopt}));
    EXPECT_EQ(cards[0].subsystem, 0x1234u);
    EXPECT_EQ(cards[1].id, (AdapterId{"", 0x10de, 0x2204, "01:00.0", std::nullopt}));
    EXPECT_EQ(cards[2].id.pci, "0a:1f.7");
}

TEST(PciDevices, SysfsFoldersAreReadInBusOrder) {
    std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) / "tandra-pci-devices";
    std::filesystem::remove_all(root);
    auto write = [&](const std::string& device, const std::string& file, const std::string& text) {
        std::filesystem::create_directories(root / device);
        std::ofstream(root / device / file) << text;
    };
    write("0000:01:00.0", "vendor", "0x10de\n");
    write("0000:01:00.0", "device", "0x2204\n");
    write("0000:01:00.0", "class", "0x030000\n");
    write("0000:01:00.0", "subsystem_device", "0x3881\n");
    write("0000:00:02.0", "vendor", "0x8086\n");
    write("0000:00:02.0", "device", "0x9bc4\n");
    write("0000:00:02.0", "class", "0x030000\n");
    write("0000:00:02.0", "label", " Onboard IGD\n");
    write("0000:00:03.0", "vendor", "junk\n");  // unreadable: left out
    write("0000:00:03.0", "device", "0x1\n");
    write("0000:00:03.0", "class", "0x030000\n");
    std::vector<PciDevice> devices = SysfsPciDevices(root.string()).devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].address, "0000:00:02.0");
    EXPECT_EQ(devices[0].label, "Onboard IGD");
    EXPECT_EQ(devices[0].subsystem_device, 0u);
    EXPECT_EQ(devices[1].address, "0000:01:00.0");
    EXPECT_EQ(devices[1].vendor, 0x10deu);
    EXPECT_EQ(devices[1].device, 0x2204u);
    EXPECT_EQ(devices[1].class_code, 0x030000u);
    EXPECT_EQ(devices[1].subsystem_device, 0x3881u);
    EXPECT_TRUE(SysfsPciDevices((root / "absent").string()).devices().empty());
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tandra::gpu
