// The texts by which clients name graphics cards, replaced layers and display names, and the
// level conversions the topics share.

#include <gtest/gtest.h>

#include "control/topics/references.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control {
namespace {

json::Value from_text(const char* text) {
    return json::parse_json_value(text).value();
}

TEST(GraphicsCardReferences, AKeyOrLabelNamesTheFirstCardAndADriverNameOnlyAnUnsharedOne) {
    const json::Value inventory = from_text(R"({"cards":[
        {"key":"pci:01:00.0","label":"AMD Radeon #1","id":{"name":"AMD Radeon","slot":1}},
        {"key":"pci:02:00.0","label":"AMD Radeon #2","id":{"name":"AMD Radeon","slot":2}},
        {"key":"amd radeon #2","label":"Intel","id":{"name":"Intel UHD"}},
        {"key":"pci:04:00.0","label":"Loose"}]})");
    const struct {
        const char* reference;
        const char* want;
    } cases[] = {
        {"amd radeon #2", R"({"name":"AMD Radeon","slot":2})"},
        {"PCI:01:00.0", R"({"name":"AMD Radeon","slot":1})"},
        {"intel uhd", R"({"name":"Intel UHD"})"},
        {"Loose", "null"},
    };
    for (const auto& c : cases) {
        const auto found = resolve_graphics_card(inventory, c.reference);
        ASSERT_TRUE(found) << c.reference << ": " << found.error();
        EXPECT_EQ(json::to_compact_text(*found), c.want) << c.reference;
    }
    EXPECT_EQ(resolve_graphics_card(inventory, "AMD Radeon").error(),
              "2 cards are called \"AMD Radeon\": name one by its key (pci:01:00.0, pci:02:00.0)");
    EXPECT_EQ(resolve_graphics_card(inventory, "Nvidia").error(),
              "no graphics card \"Nvidia\" here (the cards: AMD Radeon #1 (pci:01:00.0), AMD "
              "Radeon #2 (pci:02:00.0), Intel (amd radeon #2), Loose (pci:04:00.0))");
    EXPECT_EQ(resolve_graphics_card(from_text(R"({"cards":3})"), "x").error(),
              "no graphics card \"x\" here (the cards: )");
    EXPECT_EQ(card_choice_texts(from_text(R"([{}])")), std::vector<std::string>{" ()"});
}

TEST(NameReferences, CardNamesFoldOnlyAsciiAndReplacedNamesTheirPass) {
    EXPECT_TRUE(card_name_matches("amd RADEON", from_text(R"({"id":{"name":"AMD Radeon"}})")));
    EXPECT_FALSE(card_name_matches("\xc3\xa9", from_text(R"({"id":{"name":"\u00c9"}})")));
    EXPECT_TRUE(card_name_matches("", from_text(R"({"id":{"name":3}})")));
    EXPECT_FALSE(card_name_matches("x", from_text(R"({})")));

    ModelState state;
    Item item;
    item.id.bytes[15] = 1;
    Item plain;
    plain.id.bytes[15] = 2;
    state.replaced =
        state.replaced.set(item.id, std::vector<std::string>{"Old Cam", "\xc3\x89t\xc3\xa9"});
    EXPECT_TRUE(item_has_replaced_name(state, "Old Cam", true, item));
    EXPECT_FALSE(item_has_replaced_name(state, "old cam", true, item));
    EXPECT_TRUE(item_has_replaced_name(state, "old cam", false, item));
    EXPECT_TRUE(item_has_replaced_name(state, "\xc3\xa9T\xc3\x89", false, item));
    EXPECT_FALSE(item_has_replaced_name(state, "Old Cam", false, plain));

    EXPECT_FALSE(json_name_member(from_text("[1]")));
    EXPECT_FALSE(json_name_member(from_text(R"("name")")));
    EXPECT_EQ(json_name_member(from_text(R"({"name":null})")), json::Value());
}

TEST(NameReferences, ADisplayNameIsReadByTheCollectionsRules) {
    EXPECT_EQ(read_display_name(json::Value("  Camera ")).value().text(), "Camera");
    EXPECT_EQ(read_display_name(json::Value("   ")).error(), "a name can't be empty");
    EXPECT_EQ(read_display_name(json::Value(std::string(257, 'a'))).error(),
              "a name can be at most 256 characters");
    EXPECT_EQ(read_display_name(json::Value("a\tb")).error(),
              "a name can't contain control characters");
    EXPECT_FALSE(read_display_name(json::Value(3)));
}

TEST(LevelConversions, ClampAndRoundHalvesAway) {
    EXPECT_EQ(percent_from_fraction(0.125), 13);
    EXPECT_EQ(percent_from_fraction(1.7), 100);
    EXPECT_EQ(percent_from_fraction(-0.2), 0);
    EXPECT_EQ(fraction_from_percent(150), 1.0f);
    EXPECT_EQ(fraction_from_percent(-5), 0.0f);
    EXPECT_EQ(fraction_from_percent(37), 0.37f);
}

}  // namespace
}  // namespace tandra::control
