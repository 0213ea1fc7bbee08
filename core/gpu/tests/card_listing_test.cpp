#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpu/card_listing.h"
#include "gpu_testing.h"
#include "gpu/cards/tests/fake_pci_devices.h"

namespace tandra::gpu {
namespace {


// These machines have no card: the listing is the software renderer, and so is Automatic.
TEST(CardListing, AMachineWithOnlyASoftwareRendererListsAndChoosesIt) {
    auto made = testing::test_instance();
    ASSERT_TRUE(made.has_value()) << made.error().message;
    std::shared_ptr<Instance> instance = *made;
    FakePciDevices pci({{"0000:00:02.0", 0x1234, 0x1111, 0, 0x030000, "VGA"}});
    CardListing listing = list_cards(*instance, pci);
    ASSERT_EQ(listing.cards.size(), 1u);
    const ListedCard& card = listing.cards[0];
    EXPECT_EQ(card.info.backend, Backend::OpenGlEs);
    EXPECT_EQ(card.description.kind, "software");
    EXPECT_NE(card.description.id.name.find("llvmpipe"), std::string::npos);
    // llvmpipe has no PCI ids, so it takes no slot.
    EXPECT_EQ(card.description.id.vendor, 0u);
    EXPECT_EQ(card.description.id.device, 0u);
    EXPECT_FALSE(card.description.id.pci.has_value());
    EXPECT_TRUE(listing.set_aside.empty());

    auto automatic = automatic_card(*instance, pci);
    ASSERT_TRUE(automatic.has_value()) << automatic.error().message;
    EXPECT_EQ(automatic->description.id, card.description.id);
    EXPECT_EQ(automatic->info.backend, Backend::OpenGlEs);
}

TEST(CardListing, KindsAndIdentities) {
    AdapterInfo llvmpipe;
    llvmpipe.device = "llvmpipe (LLVM 15.0.6, 256 bits)";
    llvmpipe.type = AdapterType::Unknown;
    EXPECT_EQ(kind_word(llvmpipe), "software");
    AdapterInfo cpu;
    cpu.type = AdapterType::Cpu;
    EXPECT_EQ(kind_word(cpu), "software");
    AdapterInfo discrete;
    discrete.device = "NVIDIA GeForce RTX 3090";
    discrete.type = AdapterType::DiscreteGpu;
    discrete.vendor_id = 0x10de;
    discrete.device_id = 0x2204;
    EXPECT_EQ(kind_word(discrete), "discrete");

    std::vector<ListedAdapter> pci = display_cards(FakePciDevices({
        {"0000:01:00.0", 0x10de, 0x2204, 0x3881, 0x030000, ""},
        {"0000:02:00.0", 0x8086, 0x9bc4, 0, 0x030000, ""},
    }));
    ListedAdapter joined = identify_card(discrete, pci);
    EXPECT_EQ(joined.id, (AdapterId{"NVIDIA GeForce RTX 3090", 0x10de, 0x2204, "01:00.0",
                                    std::nullopt}));
    EXPECT_EQ(joined.subsystem, 0x3881u);
    // Two cards of the model: no slot is guessed.
    pci.push_back(pci[0]);
    pci.back().id.pci = "03:00.0";
    EXPECT_FALSE(identify_card(discrete, pci).id.pci.has_value());
    AdapterInfo unknown_ids = llvmpipe;
    unknown_ids.vendor_id = 0;
    unknown_ids.device_id = 0xFFFFFFFF;
    EXPECT_EQ(identify_card(unknown_ids, pci).id.device, 0u);
}

}  // namespace
}  // namespace tandra::gpu
