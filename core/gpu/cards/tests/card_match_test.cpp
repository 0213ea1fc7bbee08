#include <gtest/gtest.h>

#include <vector>

#include "gpu/cards/card_match.h"
#include "card_printing.h"

namespace tandra::gpu {
namespace {

using Kind = CardMatch::Kind;

AdapterId card(const char* name, std::optional<std::string> pci,
               std::optional<std::string> luid, uint32_t vendor = 0x10de) {
    return AdapterId{name, vendor, 0x2204, std::move(pci), std::move(luid)};
}

// Linux has no LUIDs: the LUID rows use made-up values.
TEST(CardMatch, FindsTheChosenCardBySlotLuidOrName) {
    const std::vector<AdapterId> twins = {card("RTX", "01:00.0", "0xA"),
                                          card("RTX", "02:00.0", "0xB")};
    struct Case {
        const char* what;
        AdapterId chosen;
        std::vector<AdapterId> listed;
        CardMatch expected;
    };
    const Case cases[] = {
        {"slot", card("RTX", "02:00.0", std::nullopt), twins, {Kind::ByPciSlot, 1}},
        {"moved: by LUID", card("RTX", "05:00.0", "0xB"), twins, {Kind::ByLuid, 1}},
        {"empty slot, no LUID, twins", card("RTX", "03:00.0", std::nullopt), twins,
         {Kind::NotFound, 0}},
        {"no slot, no LUID, twins", card("RTX", std::nullopt, std::nullopt), twins,
         {Kind::ByName, 0}},
        {"new LUID after a restart", card("RTX", std::nullopt, "0xC"),
         {card("RTX", "01:00.0", "0xD")}, {Kind::ByName, 0}},
        {"new LUID, twins", card("RTX", std::nullopt, "0xC"), twins, {Kind::NotFound, 0}},
        {"slot of another vendor", card("RTX", "01:00.0", std::nullopt, 0x1002),
         {card("RTX", "01:00.0", std::nullopt)}, {Kind::NotFound, 0}},
        {"LUID needs the name too", card("Other", std::nullopt, "0xA"),
         {card("RTX", "01:00.0", "0xA")}, {Kind::NotFound, 0}},
        {"name without case", card(" rtx ", std::nullopt, std::nullopt),
         {card("GTX", "01:00.0", std::nullopt), card("RTX", "02:00.0", std::nullopt)},
         {Kind::ByName, 1}},
        {"nothing listed", card("RTX", std::nullopt, std::nullopt), {}, {Kind::NotFound, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_chosen_card(c.chosen, c.listed), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tandra::gpu
