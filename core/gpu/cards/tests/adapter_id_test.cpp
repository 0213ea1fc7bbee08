#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gpu/cards/adapter_id.h"

namespace tandra::gpu {
namespace {

AdapterId card(std::string name, uint32_t vendor, uint32_t device,
               std::optional<std::string> pci = std::nullopt,
               std::optional<std::string> luid = std::nullopt) {
    return AdapterId{std::move(name), vendor, device, std::move(pci), std::move(luid)};
}

TEST(AdapterId, VendorWordsByIdThenByName) {
    struct Case {
        AdapterId id;
        std::string word;
        std::string display;
    };
    const Case cases[] = {
        {card("anything", 0x1002, 1), "amd", "AMD"},
        {card("anything", 0x1022, 1), "amd", "AMD"},
        {card("Radeon by id", 0x10DE, 1), "nvidia", "NVIDIA"},
        {card("x", 0x8086, 1), "intel", "Intel"},
        {card("x", 0x106B, 1), "apple", "Apple"},
        {card("AMD Radeon(TM) Graphics", 0, 0), "amd", "AMD"},
        {card("aMd something", 0, 0), "amd", "AMD"},
        {card("The RADEON card", 0, 0), "amd", "AMD"},
        {card("A GeForce RTX", 0x1414, 0), "nvidia", "NVIDIA"},
        {card("Quadro P400", 0, 0), "nvidia", "NVIDIA"},
        {card("Intel(R) UHD Graphics", 0, 0), "intel", "Intel"},
        {card("Apple M2", 0, 0), "apple", "Apple"},
        {card("my Apple", 0, 0), "", ""},
        {card("the amd", 0, 0), "", ""},
        {card("Microsoft Basic Render Driver", 0x1414, 0x8c), "", ""},
        // Full lower-casing: the dotted capital I of "İNTEL" lowers to "i̇", so no "intel".
        {card("İNTEL", 0, 0), "", ""},
        {card("NVİDİA", 0, 0), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adapter_vendor(c.id), c.word) << c.id.name;
        EXPECT_EQ(vendor_display_name(c.id), c.display) << c.id.name;
    }
}

TEST(AdapterId, CardNamesCompareTrimmedAndWithoutAsciiCase) {
    EXPECT_TRUE(same_card_name("  NVIDIA GeForce\t", "nvidia geforce"));
    EXPECT_TRUE(same_card_name("\u3000Card\u00a0", "CARD"));
    EXPECT_FALSE(same_card_name("Card A", "Card  A"));
    EXPECT_FALSE(same_card_name("Ça", "ça"));  // bytes outside ASCII compare exactly
    EXPECT_TRUE(same_card_name("", "  "));
}

TEST(AdapterId, IdsCompatibility) {
    EXPECT_TRUE(ids_compatible(card("a", 0x10de, 0x2204), card("b", 0x10de, 0x2204)));
    EXPECT_FALSE(ids_compatible(card("a", 0x10de, 0x2204), card("a", 0x10de, 0x2206)));
    EXPECT_TRUE(ids_compatible(card("a", 0x10de, 0), card("b", 0x10de, 0x2206)));
    EXPECT_FALSE(ids_compatible(card("a", 0x10de, 1), card("a", 0x1002, 1)));
    EXPECT_TRUE(ids_compatible(card("Card", 0, 1), card(" card ", 0x1002, 2)));
    EXPECT_FALSE(ids_compatible(card("Card", 0, 1), card("Other", 0x1002, 1)));
}

TEST(AdapterId, SameAdapterBySlotThenLuidThenIdsAndName) {
    // Slots decide when both have one.
    EXPECT_TRUE(same_adapter(card("a", 1, 2, "01:00.0", "0x1"), card("b", 1, 2, "01:00.0", "0x2")));
    EXPECT_FALSE(same_adapter(card("a", 1, 2, "01:00.0"), card("a", 1, 2, "02:00.0")));
    EXPECT_FALSE(same_adapter(card("a", 1, 2, "01:00.0"), card("a", 1, 3, "01:00.0")));
    // Else LUIDs, without ASCII case.
    EXPECT_TRUE(same_adapter(card("a", 1, 2, "01:00.0", "0x00000000_0x0000C5A1"),
                             card("z", 9, 9, std::nullopt, "0x00000000_0x0000c5a1")));
    EXPECT_FALSE(same_adapter(card("a", 1, 2, std::nullopt, "0x1"),
                              card("a", 1, 2, std::nullopt, "0x2")));
    // Else ids and name.
    EXPECT_TRUE(same_adapter(card("Card", 1, 2), card(" CARD", 1, 2, "01:00.0")));
    EXPECT_FALSE(same_adapter(card("Card", 1, 2), card("Card 2", 1, 2)));
}

TEST(AdapterId, ReferencesNameACardBySlotLuidOrName) {
    AdapterId listed = card("Card", 1, 2, "01:00.0", "0xA");
    EXPECT_TRUE(names_card({"01:00.0", std::nullopt, std::nullopt}, listed));
    EXPECT_TRUE(names_card({"02:00.0", "0xA", std::nullopt}, listed));
    EXPECT_FALSE(names_card({std::nullopt, "0xa", std::nullopt}, listed));  // LUIDs byte-equal
    EXPECT_TRUE(names_card({"02:00.0", "0xB", " card "}, listed));
    EXPECT_FALSE(names_card({"02:00.0", "0xB", "Other"}, listed));
    EXPECT_FALSE(names_card({"02:00.0", std::nullopt, std::nullopt}, listed));
}

TEST(AdapterId, LabelsAndKeys) {
    struct Case {
        AdapterId id;
        std::string label;
        std::string key;
    };
    const Case cases[] = {
        {card("RTX 3090", 0x10de, 0x2204, "01:00.0", "0x00000000_0x0000c5a1"),
         "RTX 3090 (PCI 01:00.0)", "pci:01:00.0"},
        {card("RTX 3090", 0x10de, 0x2204, std::nullopt, "0x00000000_0x0000c5a1"),
         "RTX 3090 (LUID 0x00000000_0x0000c5a1)", "luid:0x00000000_0x0000c5a1"},
        {card("RTX 3090", 0x10de, 0x2204), "RTX 3090", "name:10de:2204:RTX 3090"},
        {card(" spaced ", 0xa, 0xb), " spaced ", "name:000a:000b: spaced "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(card_label(c.id), c.label);
        EXPECT_EQ(card_key(c.id), c.key);
    }
}

TEST(AdapterId, PciSlotNormalForm) {
    struct Case {
        std::string text;
        std::optional<std::string> slot;
    };
    const Case cases[] = {
        {"0000:01:00.0", "01:00.0"},
        {"1:0.0", "01:00.0"},
        {"  0A:1F.7 ", "0a:1f.7"},
        {"ffff:ff:1f.7", "ff:1f.7"},
        {"+1:+2.+3", "01:02.3"},
        {"zz:01:00.0", "01:00.0"},  // the domain is not read
        {"01:20.0", std::nullopt},
        {"01:00", std::nullopt},
        {"01:00.8", std::nullopt},
        {"100:00.0", std::nullopt},
        {"01:00.0:0", std::nullopt},
        {"a:b:c:d.e", std::nullopt},
        {":00.0", std::nullopt},
        {"+:00.0", std::nullopt},
        {"-1:00.0", std::nullopt},
        {"01:0x1.0", std::nullopt},
        {"100000000:00.0", std::nullopt},
        {"01:00.", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalize_pci_slot(c.text), c.slot) << "'" << c.text << "'";
    }
    EXPECT_EQ(pci_slot_from_parts(1, 0, 0), "01:00.0");
    EXPECT_EQ(pci_slot_from_parts(255, 31, 7), "ff:1f.7");
    EXPECT_EQ(pci_slot_from_parts(256, 0, 0), std::nullopt);
    EXPECT_EQ(pci_slot_from_parts(0, 32, 0), std::nullopt);
    EXPECT_EQ(pci_slot_from_parts(0, 0, 8), std::nullopt);
}

TEST(AdapterId, LuidText) {
    EXPECT_EQ(luid_text(0, 0xc5a1), "0x00000000_0x0000c5a1");
    EXPECT_EQ(luid_text(0xFFFFFFFF, 0xABCDEF01), "0xffffffff_0xabcdef01");
}

}  // namespace
}  // namespace tandra::gpu
