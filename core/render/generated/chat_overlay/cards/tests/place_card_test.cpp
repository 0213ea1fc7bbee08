#include <gtest/gtest.h>

#include "fake_text_engine.h"
#include "json/text_reader.h"
#include "render/generated/chat_overlay/cards/place_card.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"

namespace tandra::chat_overlay {
namespace {

ChatEvent place_event(std::string_view meta, std::optional<std::string> display = "Ann") {
    ChatEvent e;
    e.kind = ChatEventKind::redemption;
    e.meta = *json::parse_json_value(meta);
    if (display) {
        e.author = ChatAuthor{};
        e.author->display = *display;
        e.author->login = "ann_login";
    }
    return e;
}

TEST(PlaceCard, OnlyTheExactWords) {
    EXPECT_EQ(place_card_of(place_event(R"({"builtInType":"first"})")), PlaceCard::first);
    EXPECT_EQ(place_card_of(place_event(R"({"builtInType":"second"})")), PlaceCard::second);
    EXPECT_EQ(place_card_of(place_event(R"({"builtInType":"First"})")), std::nullopt);
    EXPECT_EQ(place_card_of(place_event(R"({"builtInType":"third"})")), std::nullopt);
    EXPECT_EQ(place_card_of(place_event(R"({"builtInType":1})")), std::nullopt);
}

TEST(PlaceCard, TitlesAndCountLines) {
    struct Case {
        const char* meta;
        std::optional<std::string> count_line;
    };
    const Case cases[] = {
        {R"({"counts":{"lifetime":1}})", "Ann has been 1st 1 time!"},
        {R"({"counts":{"lifetime":5}})", "Ann has been 1st 5 times!"},
        {R"({"counts":{"lifetime":0}})", std::nullopt},
        {R"({"counts":{"lifetime":-3}})", std::nullopt},
        {R"({"counts":{"lifetime":2.5}})", std::nullopt},
        {R"({"counts":{"lifetime":"5"}})", std::nullopt},
        {R"({"counts":{"lifetime":18446744073709551615}})", std::nullopt},
    };
    for (const Case& c : cases) {
        PlaceCardTexts t = place_card_texts(place_event(c.meta), PlaceCard::first);
        EXPECT_EQ(t.title, "Ann was 1st to the stream!");
        EXPECT_EQ(t.count_line, c.count_line) << c.meta;
    }
    EXPECT_EQ(place_card_texts(place_event("{}", ""), PlaceCard::second).title,
              "ann_login was 2nd to the stream!");
    EXPECT_EQ(place_card_texts(place_event("{}", std::nullopt), PlaceCard::second).title,
              " was 2nd to the stream!");
}

TEST(PlaceCard, SizeAtScaleTwo) {
    FakeTextEngine text;
    ChatOverlaySettings s = read_chat_overlay_settings(PropertyBag{}, 1080);  // 28 px, 540 wide
    CardRaster card = draw_place_card(text, place_event("{}"), s, PlaceCard::first);
    EXPECT_EQ(card.canvas.width, 540u);
    EXPECT_EQ(card.canvas.height, 76u);  // one 40 px line and 36 px of padding
    ASSERT_EQ(text.drawn.size(), 1u);
    EXPECT_FLOAT_EQ(text.drawn[0].x, 26);
    EXPECT_FLOAT_EQ(text.drawn[0].y, 18);
    EXPECT_FLOAT_EQ(text.drawn[0].size, 28);
    EXPECT_EQ(text.drawn[0].colour, (Rgba8{253, 230, 138, 255}));
    EXPECT_TRUE(card.images.empty());
    EXPECT_FALSE(card.incomplete);
    // The card's corner is cut away, its middle is painted.
    EXPECT_FLOAT_EQ(card.canvas.pixels[0][3], 0.0f);
    EXPECT_GT(card.canvas.pixels[38 * 540 + 270][3], 0.8f);

    FakeTextEngine counted;
    CardRaster second =
        draw_place_card(counted, place_event(R"({"counts":{"lifetime":3}})"), s, PlaceCard::second);
    EXPECT_EQ(second.canvas.height, 76u + 32 + 4);
    ASSERT_EQ(counted.drawn.size(), 2u);
    EXPECT_FLOAT_EQ(counted.drawn[1].y, 40 + 4 + 18);
    EXPECT_EQ(counted.drawn[1].colour, (Rgba8{226, 232, 240, 153}));
}

TEST(PlaceCard, ANarrowBoxStillLaysOutTenPixelsWide) {
    FakeTextEngine text;
    ChatOverlaySettings s = read_chat_overlay_settings(PropertyBag{}, 1080);
    s.box_width = 40;  // below 26 s + 10
    CardRaster card = draw_place_card(text, place_event("{}"), s, PlaceCard::first);
    EXPECT_EQ(card.canvas.width, 40u);
    EXPECT_GT(card.canvas.height, 76u);  // one character a line
}

}  // namespace
}  // namespace tandra::chat_overlay
