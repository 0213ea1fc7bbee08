#include "chat/message_look.h"

#include <gtest/gtest.h>

#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value meta(std::string_view look_json, std::string_view place = "overlay") {
    std::string text =
        "{\"effect\":{\"" + std::string(place) + "\":" + std::string(look_json) + "}}";
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

TEST(LookColour, HexTextsWithAndWithoutAlpha) {
    struct Case {
        std::string_view text;
        std::optional<LookColour> want;
    };
    const Case cases[] = {
        {"#ff8000", LookColour{255, 128, 0, 255}},
        {"#FF800080", LookColour{255, 128, 0, 128}},
        {"#fff", std::nullopt},
        {"ff8000", std::nullopt},
        {"#ff80zz", std::nullopt},
        {"#ff8000800", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_look_colour(c.text), c.want) << c.text;
    }
}

TEST(MessageLook, EveryFieldOfAFramedLookIsRead) {
    const auto look = read_message_look(meta(R"({"key":"nebula","kind":"galaxy","radius":12,"pad":3,
                 "stops":[[255,0,0,255],[0,0,255,255]],
                 "flow":{"tile":2,"ms":4000,"alternate":true},
                 "background":[[16,16,32,255],[48,32,80,204]],
                 "shadows":[{"blur":8,"color":[0,0,0,128]},{"blur":2,"color":[255,255,255,255]}],
                 "halo":{"spread":4,"radius":16,"stops":[[128,0,255,255]],"blur":[6,10],
                         "opacity":[0.4,0.9],"pulse_ms":1500},
                 "text_glow":[255,204,0,255],"motion":"bounce","bold":true,"giant":"last",
                 "inner":{"anything":1},"stars":7})"),
                                        true);
    ASSERT_TRUE(look.has_value());
    EXPECT_TRUE(look->framed());
    EXPECT_EQ(look->key, "nebula");
    EXPECT_FLOAT_EQ(look->radius, 12);
    EXPECT_FLOAT_EQ(look->pad, 3);
    EXPECT_EQ(look->stops, (std::vector<LookColour>{{255, 0, 0, 255}, {0, 0, 255, 255}}));
    ASSERT_TRUE(look->flow.has_value());
    EXPECT_FLOAT_EQ(look->flow->tile, 2);
    EXPECT_EQ(look->flow->period_ms, 4000u);
    EXPECT_TRUE(look->flow->alternate);
    EXPECT_EQ(look->background[1], (LookColour{0x30, 0x20, 0x50, 0xcc}));
    ASSERT_EQ(look->shadows.size(), 2u);
    EXPECT_FLOAT_EQ(look->shadows[0].blur, 8);
    EXPECT_EQ(look->shadows[0].colour, (LookColour{0, 0, 0, 128}));
    ASSERT_TRUE(look->halo.has_value());
    EXPECT_FLOAT_EQ(look->halo->spread, 4);
    EXPECT_FLOAT_EQ(look->halo->radius, 16);
    EXPECT_EQ(look->halo->blur, (std::array<float, 2>{6, 10}));
    EXPECT_EQ(look->halo->opacity, (std::array<float, 2>{0.4f, 0.9f}));
    EXPECT_EQ(look->halo->pulse_ms, 1500u);
    EXPECT_EQ(look->text_glow, (LookColour{255, 204, 0, 255}));
    EXPECT_EQ(look->motion, "bounce");
    EXPECT_TRUE(look->bold);
    EXPECT_EQ(look->giant, "last");
}

TEST(MessageLook, ThePlaceChoosesOverlayOrDock) {
    const json::Value both = *json::parse_json_value(
        R"({"effect":{"overlay":{"kind":"frame"},"dock":{"kind":"sparkle"}}})");
    EXPECT_EQ(read_message_look(both, true)->kind, "frame");
    EXPECT_EQ(read_message_look(both, false)->kind, "sparkle");
    EXPECT_FALSE(read_message_look(both, false)->framed());
    EXPECT_FALSE(read_message_look(meta("{}", "dock"), true).has_value());
}

TEST(MessageLook, AnythingUnreadableGivesNoLook) {
    const char* cases[] = {
        R"("galaxy")",                                      // not an object
        R"({"kind":7})",                                    // a wrong type
        R"({"kind":"frame","radius":-2})",                  // a negative size
        R"({"kind":"frame","background":["#ff0000"]})",     // a colour is four bytes
        R"({"kind":"frame","stops":[[255,0,0]]})",          // three of them
        R"({"kind":"frame","stops":[[256,0,0,255]]})",      // one above a byte
        R"({"kind":"frame","stops":[[255,0,0.5,255]]})",    // a fraction
        R"({"kind":"frame","shadows":[{"blur":4}]})",       // a shadow without its colour
        R"({"kind":"frame","halo":{"blur":[1,2,3]}})",      // blur is two values
        R"({"kind":"frame","halo":{"opacity":[0.5,-1]}})",  // opacity below 0
        R"({"kind":"frame","flow":{"tile":0}})",            // a tile of nothing
        R"({"kind":"frame","text_glow":[18]})",
    };
    for (const char* c : cases) {
        EXPECT_FALSE(read_message_look(meta(c), true).has_value()) << c;
    }
    EXPECT_FALSE(read_message_look(json::Value(), true).has_value());
    EXPECT_FALSE(read_message_look(*json::parse_json_value(R"({"effect":3})"), true).has_value());
}

}  // namespace
}  // namespace tandra::chat
