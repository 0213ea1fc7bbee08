#include "chat/text/card_variables.h"

#include <gtest/gtest.h>

#include <limits>

namespace tandra::chat {
namespace {

TEST(CardVariables, FillsNamesAndAliasesInAnyCase) {
    CardContext ann;
    ann.display_name = "Ann";
    ann.username = "ann_99";
    ann.reward_title = "Hydrate";
    CardContext handle_only;
    handle_only.display_name = "";
    handle_only.username = "ann_99";
    const CardContext nobody;
    CardContext counted;
    counted.times = -3;
    counted.amount = "500";
    counted.message = "{User}";

    struct Case {
        std::string_view text;
        const CardContext* card;
        std::string want;
    };
    const Case cases[] = {
        {"{User} redeemed {Reward} x{Times}", &ann, "Ann redeemed Hydrate x1"},
        {"{user}/{USER}/{name}/{DisplayName}/{viewer}", &ann, "Ann/Ann/Ann/Ann/Ann"},
        {"{Name}", &handle_only, "ann_99"},
        {"{Name} {Handle} {Username} {Reward}", &nobody, "User user user Reward"},
        {"x{Times} [{Amount}] {Message}", &counted, "x-3 [500] {User}"},
        {"[{Amount}{Months}{Tier}{Viewers}]", &nobody, "[]"},
        {"{Unknown} {} { User } {user_name} {User1} {User", &ann,
         "{Unknown} {} { User } {user_name} {User1} {User"},
        {"{{User}}", &ann, "{Ann}"},
        {"no braces", &ann, "no braces"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fill_card_variables(c.text, *c.card), c.want) << c.text;
    }
}

TEST(CardVariables, PlaceTexts) {
    const auto place = [](auto setup) {
        CardContext card;
        setup(card);
        return card_place_text(card);
    };
    EXPECT_EQ(place([](CardContext& c) { c.place = std::string("  5th place "); }), "5th place");
    EXPECT_EQ(place([](CardContext& c) { c.built_in_type = "First"; }), "1st");
    EXPECT_EQ(place([](CardContext& c) { c.built_in_type = "SECOND"; }), "2nd");
    EXPECT_EQ(place([](CardContext& c) { c.built_in_type = "third"; }), "");
    EXPECT_EQ(place([](CardContext& c) { c.place = 22.0; }), "22nd");
    EXPECT_EQ(place([](CardContext& c) { c.place_number = 22; }), "22nd");
    EXPECT_EQ(place([](CardContext& c) { c.fallback_place = std::string("3"); }), "3rd");
    EXPECT_EQ(place([](CardContext& c) { c.fallback_place = std::string("x"); }), "");
    EXPECT_EQ(place([](CardContext& c) { c.fallback_place = 4.0; }), "4th");
    // A place given, even a blank one, wins over the place number.
    EXPECT_EQ(place([](CardContext& c) {
                  c.place = std::string(" ");
                  c.place_number = 7;
              }),
              "");
}

TEST(CardVariables, Ordinals) {
    struct Case {
        std::optional<double> number;
        std::string want;
    };
    const Case cases[] = {
        {1, "1st"},
        {2, "2nd"},
        {3, "3rd"},
        {4, "4th"},
        {11, "11th"},
        {12, "12th"},
        {13, "13th"},
        {21, "21st"},
        {111, "111th"},
        {112, "112th"},
        {2.5, "2.5th"},
        {std::nullopt, ""},
        {0, ""},
        {-1, ""},
        {std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {1e21, "1000000000000000000000th"},
        {1e20, "9223372036854775807th"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ordinal_text(c.number), c.want) << c.number.value_or(-99);
    }
}

}  // namespace
}  // namespace tandra::chat
