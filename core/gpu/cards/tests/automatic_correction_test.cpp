#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gpu/cards/automatic_correction.h"

namespace tandra::gpu {
namespace {

// Linux has no LUIDs: the LUID rows use made-up values.
CardDescription described(std::string name, std::optional<std::string> pci,
                          std::optional<std::string> luid, std::string kind = "discrete") {
    AdapterId id{name, 0x10de, 0x2204, std::move(pci), std::move(luid)};
    return CardDescription{id, name + " shown", std::move(kind)};
}

TEST(AutomaticCorrection, AParavirtualizedOfferDrawsOnTheListedCard) {
    CardDescription host = described("RTX", "01:00.0", "0xA");
    CardDescription copy = described("RTX", std::nullopt, "0xB");
    ListedAdapter copy_listed{copy.id, 0, true, false, false};
    ListedAdapter host_listed{host.id, 0, false, false, false};
    FoldResult fold = fold_proxy_adapters({copy_listed, host_listed});
    ASSERT_EQ(fold.folded.size(), 1u);
    std::vector<CardDescription> listed = {described("Basic", std::nullopt, "0xC", "software"),
                                           host};
    auto corrected = correct_automatic_offer(copy, fold.folded, listed);
    ASSERT_TRUE(corrected.has_value());
    EXPECT_EQ(corrected->index, 1u);
    EXPECT_EQ(corrected->line,
              "[gpu] Automatic was offered RTX shown (a paravirtualized copy of a card that's here "
              "(shared into a virtual machine, such as WSL 2)); drawing on RTX shown instead\n");
}

TEST(AutomaticCorrection, WithoutACardHereTheFirstCardThatIsNotSoftwareIsTaken) {
    CardDescription copy = described("RTX", std::nullopt, "0xB");
    std::vector<FoldedAdapter> set_aside = {
        FoldedAdapter{copy.id, std::nullopt, reason_no_pci_slot, true}};
    std::vector<CardDescription> listed = {described("Basic", std::nullopt, "0xC", "software"),
                                           described("Arc", "03:00.0", "0xD"),
                                           described("RTX", "01:00.0", "0xA")};
    auto corrected = correct_automatic_offer(copy, set_aside, listed);
    ASSERT_TRUE(corrected.has_value());
    EXPECT_EQ(corrected->index, 1u);
}

TEST(AutomaticCorrection, TheOfferStandsWhenNothingCanTakeItsPlace) {
    CardDescription copy = described("RTX", std::nullopt, "0xB");
    std::vector<CardDescription> only_software = {
        described("Basic", std::nullopt, "0xC", "software")};
    std::vector<FoldedAdapter> proxy = {
        FoldedAdapter{copy.id, std::nullopt, reason_no_pci_slot, true}};
    EXPECT_FALSE(correct_automatic_offer(copy, proxy, only_software).has_value());
    // Set aside as the same card through another API (no proxy flag): the offer stands.
    std::vector<CardDescription> listed = {described("RTX", "01:00.0", "0xB")};
    std::vector<FoldedAdapter> other_api = {
        FoldedAdapter{copy.id, listed[0].id, reason_other_api, false}};
    EXPECT_FALSE(correct_automatic_offer(copy, other_api, listed).has_value());
    // Not set aside at all.
    EXPECT_FALSE(correct_automatic_offer(listed[0], proxy, listed).has_value());
}

}  // namespace
}  // namespace tandra::gpu
