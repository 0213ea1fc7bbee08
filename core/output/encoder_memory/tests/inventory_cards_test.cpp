// The memory matched against the cards the kernel lists: a stall remembered on a card and driver
// makes Automatic skip that card's encoder until the driver's version changes.

#include "output/encoder_memory/inventory_cards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/encoder_memory/encoder_memory.h"
#include "output/encoder_memory/encoder_memory_file.h"
#include "gpu/cards/tests/fake_sysfs.h"

namespace tandra {
namespace {

TEST(InventoryCards, AStallOnAListedCardIsSkippedUntilItsDriverChanges) {
    gpu::FakeSysfs sys("tandra-inventory-cards");
    const std::filesystem::path card = sys.pci_card("card0", "0000:01:00.0", "0x10de", "0x2204");
    sys.write("bus/pci/drivers/nvidia/bind", "");
    sys.link(card / "driver", "bus/pci/drivers/nvidia");
    sys.link("bus/pci/drivers/nvidia/module", "module/nvidia");
    sys.write("module/nvidia/version", "550.54.14\n");

    const std::vector<InventoryCard> cards = system_inventory_cards(sys.root());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].id.pci, "01:00.0");
    EXPECT_EQ(cards[0].driver_version, "550.54.14");

    const std::filesystem::path memory = sys.root().parent_path() / "hardware-encoders.json";
    ASSERT_TRUE(encoder_memory_write(memory, {Stalled{"h264_nvenc", cards[0].id.name, "01:00.0",
                                                      "550.54.14", "no packets", 100}}));
    std::vector<std::string> log;
    const LogLine logger = [&](std::string_view line) { log.emplace_back(line); };
    EncoderSkipList skips;
    encoder_memory_apply(memory, cards, skips, logger);
    EXPECT_EQ(skips.current(), std::vector<std::string>{"h264_nvenc"});

    sys.write("module/nvidia/version", "555.42.02\n");
    encoder_memory_apply(memory, system_inventory_cards(sys.root()), skips, logger);
    EXPECT_TRUE(skips.current().empty());
    EXPECT_EQ(encoder_memory_read(memory).stalled.size(), 1u);
}

}  // namespace
}  // namespace tandra
