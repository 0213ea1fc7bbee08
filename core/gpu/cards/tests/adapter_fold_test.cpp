#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gpu/cards/adapter_fold.h"

namespace tandra::gpu {
namespace {

ListedAdapter entry(std::string name, std::optional<std::string> pci,
                    std::optional<std::string> luid, uint32_t vendor = 0x10de,
                    uint32_t device = 0x2204) {
    ListedAdapter listed;
    listed.id = AdapterId{std::move(name), vendor, device, std::move(pci), std::move(luid)};
    return listed;
}

std::vector<std::string> names(const std::vector<ListedAdapter>& kept) {
    std::vector<std::string> out;
    for (const ListedAdapter& k : kept) {
        out.push_back(k.id.name);
    }
    return out;
}

TEST(AdapterFold, ACardSeenTwiceKeepsTheEntryWithASlotInTheFirstPlace) {
    for (bool slot_first : {false, true}) {
        ListedAdapter without = entry("without slot", std::nullopt, "0x1");
        ListedAdapter with = entry("with slot", "01:00.0", "0x1");
        std::vector<ListedAdapter> listing;
        listing.push_back(entry("before", "00:02.0", "0x9", 0x8086, 1));
        listing.push_back(slot_first ? with : without);
        listing.push_back(slot_first ? without : with);
        FoldResult result = fold_proxy_adapters(listing);
        EXPECT_EQ(names(result.kept), (std::vector<std::string>{"before", "with slot"}));
        ASSERT_EQ(result.folded.size(), 1u);
        EXPECT_EQ(result.folded[0].card.name, "without slot");
        EXPECT_EQ(result.folded[0].reason, reason_other_api);
        EXPECT_FALSE(result.folded[0].proxy);
        ASSERT_TRUE(result.folded[0].card_here.has_value());
        EXPECT_EQ(result.folded[0].card_here->name, "with slot");
    }
}

TEST(AdapterFold, TheStayingEntryCompletesItsIdentityFromTheDroppedOne) {
    ListedAdapter first = entry("first", "01:00.0", std::nullopt);
    ListedAdapter second = entry("second", "01:00.0", "0xAB");
    second.subsystem = 0x1234;
    FoldResult result = fold_proxy_adapters({first, second});
    // The second scores higher (slot and LUID) and takes the first one's place.
    ASSERT_EQ(result.kept.size(), 1u);
    EXPECT_EQ(result.kept[0].id.name, "second");
    ListedAdapter luid_only = entry("luid", std::nullopt, "0xcd");
    luid_only.subsystem = 0x77;
    // Same LUID (in another case): the entry with the slot as well wins, and takes over the
    // subsystem id.
    ListedAdapter slot_and_luid = entry("both", "03:00.0", "0xCD");
    FoldResult completed = fold_proxy_adapters({luid_only, slot_and_luid});
    ASSERT_EQ(completed.kept.size(), 1u);
    EXPECT_EQ(completed.kept[0].id.name, "both");
    EXPECT_EQ(completed.kept[0].subsystem, 0x77u);
    ListedAdapter a = entry("a", "04:00.0", std::nullopt);
    ListedAdapter b = entry("b", "04:00.0", std::nullopt);
    b.subsystem = 5;
    FoldResult tie = fold_proxy_adapters({a, b});
    ASSERT_EQ(tie.kept.size(), 1u);
    EXPECT_EQ(tie.kept[0].id.name, "a");
    EXPECT_EQ(tie.kept[0].subsystem, 5u);
    ASSERT_EQ(tie.folded.size(), 1u);
    EXPECT_EQ(tie.folded[0].card.name, "b");
}

TEST(AdapterFold, TwoCardsOfOneModelInTwoSlotsAreBothKept) {
    FoldResult result = fold_proxy_adapters(
        {entry("RTX", "01:00.0", "0x1"), entry("RTX", "02:00.0", "0x2")});
    EXPECT_EQ(result.kept.size(), 2u);
    EXPECT_TRUE(result.folded.empty());
}

TEST(AdapterFold, DifferentLuidsAreNeverTheSameCardWhateverTheSlots) {
    FoldResult result = fold_proxy_adapters(
        {entry("RTX", "01:00.0", "0x1"), entry("RTX", "01:00.0", "0x2")});
    EXPECT_EQ(result.kept.size(), 2u);
}

TEST(AdapterFold, StandInsFoldIntoTheCardTheyShow) {
    struct Case {
        bool paravirtualized, indirect, remote;
        std::optional<std::string> pci;
        std::string_view reason;
    };
    const Case cases[] = {
        {true, false, false, "09:00.0", reason_paravirtualized},
        {true, false, true, "09:00.0", reason_paravirtualized},
        {false, true, true, "09:00.0", reason_indirect_display},
        {false, false, true, "09:00.0", reason_remote_session},
        {false, false, false, std::nullopt, reason_no_pci_slot},
    };
    for (const Case& c : cases) {
        ListedAdapter host = entry("RTX", "01:00.0", "0x1");
        ListedAdapter copy = entry(" rtx ", c.pci, "0x2");
        copy.paravirtualized = c.paravirtualized;
        copy.indirect_display = c.indirect;
        copy.remote_session = c.remote;
        FoldResult result = fold_proxy_adapters({copy, host});
        EXPECT_EQ(names(result.kept), (std::vector<std::string>{"RTX"}));
        ASSERT_EQ(result.folded.size(), 1u);
        EXPECT_EQ(result.folded[0].reason, c.reason);
        EXPECT_TRUE(result.folded[0].proxy);
        ASSERT_TRUE(result.folded[0].card_here.has_value());
        EXPECT_EQ(result.folded[0].card_here->luid, "0x1");
    }
}

TEST(AdapterFold, AStandInOfTwoIdenticalCardsNamesNeither) {
    ListedAdapter copy = entry("RTX", std::nullopt, "0x9");
    copy.paravirtualized = true;
    FoldResult result = fold_proxy_adapters(
        {entry("RTX", "01:00.0", "0x1"), entry("RTX", "02:00.0", "0x2"), copy});
    EXPECT_EQ(result.kept.size(), 2u);
    ASSERT_EQ(result.folded.size(), 1u);
    EXPECT_FALSE(result.folded[0].card_here.has_value());
}

TEST(AdapterFold, StandInsThatDoNotMatchAreKept) {
    ListedAdapter unknown_vendor = entry("RTX", std::nullopt, "0x9", 0, 0x2204);
    unknown_vendor.paravirtualized = true;
    ListedAdapter host_unknown = entry("RTX", "01:00.0", "0x1", 0, 0x2204);
    EXPECT_TRUE(fold_proxy_adapters({unknown_vendor, host_unknown}).folded.empty());

    ListedAdapter other_subsystem = entry("RTX", std::nullopt, "0x9");
    other_subsystem.subsystem = 0x1111;
    ListedAdapter host = entry("RTX", "01:00.0", "0x1");
    host.subsystem = 0x2222;
    EXPECT_TRUE(fold_proxy_adapters({other_subsystem, host}).folded.empty());
    host.subsystem = 0;
    EXPECT_EQ(fold_proxy_adapters({other_subsystem, host}).folded.size(), 1u);

    ListedAdapter copy = entry("RTX", std::nullopt, "0x9");
    copy.paravirtualized = true;
    ListedAdapter host_is_copy = entry("RTX", "01:00.0", "0x1");
    host_is_copy.remote_session = true;
    FoldResult result = fold_proxy_adapters({copy, host_is_copy});
    EXPECT_TRUE(result.folded.empty());
    EXPECT_EQ(result.kept.size(), 2u);
}

TEST(AdapterFold, EachFoldedAdapterIsReportedOncePerRun) {
    ListedAdapter copy = entry("Report Card", std::nullopt, "0x00000000_0x0000c5a1");
    copy.paravirtualized = true;
    ListedAdapter mirror = entry("Report Card", std::nullopt, "0x00000000_0x0000c5a2");
    ListedAdapter one = entry("Report Card", "05:00.0", "0x00000000_0x000000aa");
    ListedAdapter two = entry("Report Card", "06:00.0", "0x00000000_0x000000bb");
    FoldResult single = fold_proxy_adapters({copy, one});
    FoldResult pair = fold_proxy_adapters({mirror, one, two});
    ::testing::internal::CaptureStderr();
    report_folded_adapters(single.folded);
    report_folded_adapters(pair.folded);
    report_folded_adapters(single.folded);
    report_folded_adapters(pair.folded);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[gpu] Report Card (LUID 0x00000000_0x0000c5a1) isn't listed on its own: a "
              "paravirtualized copy of a card that's here (shared into a virtual machine, such as "
              "WSL 2) (Report Card (PCI 05:00.0))\n"
              "[gpu] Report Card (LUID 0x00000000_0x0000c5a2) isn't listed on its own: an adapter "
              "with no PCI slot mirroring a card that's here\n");
}

}  // namespace
}  // namespace tandra::gpu
