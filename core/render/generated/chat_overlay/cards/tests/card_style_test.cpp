#include <gtest/gtest.h>

#include "json/text_reader.h"
#include "render/generated/chat_overlay/cards/card_style.h"

namespace tandra::chat_overlay {
namespace {

ChatEvent redemption(std::string_view meta_text, ChatEventKind kind = ChatEventKind::redemption) {
    ChatEvent e;
    e.kind = kind;
    auto meta = json::parse_json_value(meta_text);
    EXPECT_TRUE(meta) << meta_text;
    e.meta = meta ? *meta : json::Value();
    return e;
}

std::optional<CardStyle> style_of(std::string_view design) {
    return read_card_style(redemption(R"({"cardDesign":)" + std::string(design) + "}"));
}

TEST(ReadCardStyle, OnlyRedemptionsWithABackground) {
    EXPECT_EQ(read_card_style(redemption(R"({"cardDesign":{"background":{"color":"#ff0000"}}})",
                                         ChatEventKind::follow)),
              std::nullopt);
    EXPECT_EQ(read_card_style(redemption("[1]")), std::nullopt);
    EXPECT_EQ(style_of(R"({})"), std::nullopt);
    EXPECT_EQ(style_of(R"({"background": "#ff0000"})"), std::nullopt);
}

TEST(ReadCardStyle, BackgroundStops) {
    auto gradient =
        style_of(R"({"background":{"type":"gradient","colors":["#ff0000",7,"#0000ff"]}})");
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->stops, (std::vector<Rgba8>{{255, 0, 0, 255}, {0, 0, 255, 255}}));
    EXPECT_FLOAT_EQ(gradient->angle, 135);
    EXPECT_EQ(style_of(R"({"background":{"type":"gradient","colors":[7,"red"]}})"), std::nullopt);
    auto hashes = style_of(R"({"background":{"color":"##00ff00","angle":-45}})");
    ASSERT_TRUE(hashes);
    EXPECT_EQ(hashes->stops, (std::vector<Rgba8>{{0, 255, 0, 255}}));
    EXPECT_FLOAT_EQ(hashes->angle, -45);
    EXPECT_EQ(style_of(R"({"background":{"color":"#0f0"}})"), std::nullopt);
    // A capital G is not the gradient type: the background is read as a solid one.
    EXPECT_EQ(style_of(R"({"background":{"type":"Gradient","colors":["#ff0000"]}})"), std::nullopt);
    auto angle_text = style_of(R"({"background":{"color":"#000000","angle":"90"}})");
    ASSERT_TRUE(angle_text);
    EXPECT_FLOAT_EQ(angle_text->angle, 135);
}

TEST(ReadCardStyle, Borders) {
    struct Case {
        const char* border;
        bool drawn;
    };
    for (Case c : {Case{R"({"width":2,"color":"#ffffff"})", true},
                   Case{R"({"width":0,"color":"#ffffff"})", false},
                   Case{R"({"width":2.5,"color":"#ffffff"})", false},
                   Case{R"({"width":2.0,"color":"#ffffff"})", false},
                   Case{R"({"width":-2,"color":"#ffffff"})", false}, Case{R"({"width":2})", false},
                   Case{R"({"width":2,"color":"white"})", false}, Case{R"("#ffffff")", false}}) {
        auto s = style_of(std::string(R"({"background":{"color":"#000000"},"border":)") + c.border +
                          "}");
        ASSERT_TRUE(s) << c.border;
        EXPECT_EQ(s->has_border, c.drawn) << c.border;
    }
}

TEST(ReadCardStyle, TextColourKeepsContrast) {
    auto grey = style_of(R"({"background":{"type":"gradient","colors":["#000000","#ffffff"]}})");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->text_color, (Rgba8{255, 255, 255, 255}));  // middle 128: luminance 0.216
    auto same = style_of(R"({"background":{"type":"gradient","colors":["#000000","#ffffff"]},)"
                         R"("textLine1":{"color":{"value":"#808080"}}})");
    EXPECT_EQ(same->text_color, (Rgba8{255, 255, 255, 255}));  // contrast 1 is replaced
    auto chosen = style_of(
        R"({"background":{"color":"#000000"},"textLine1":{"color":{"value":"nope","colors":["#ffff00"]}}})");
    EXPECT_EQ(chosen->text_color, (Rgba8{255, 255, 0, 255}));
    auto light = style_of(R"({"background":{"color":"#ffffff"}})");
    EXPECT_EQ(light->text_color, (Rgba8{0, 0, 0, 255}));
}

TEST(ReadCardStyle, Icons) {
    auto emoji =
        style_of(R"({"background":{"color":"#000000"},"icon":{"type":"emoji","emoji":""}})");
    EXPECT_EQ(emoji->emoji, std::nullopt);
    auto custom = style_of(
        R"({"background":{"color":"#000000"},"icon":{"type":"custom","customIconUrl":"https://a/b.png"}})");
    EXPECT_EQ(custom->icon_url, "https://a/b.png");
    auto emote = style_of(
        R"({"background":{"color":"#000000"},"icon":{"type":"emote","emoteUrl":"https://a/e.png"}})");
    EXPECT_EQ(emote->icon_url, "https://a/e.png");
    auto other =
        style_of(R"({"background":{"color":"#000000"},"icon":{"type":"Emoji","emoji":"x"}})");
    EXPECT_EQ(other->emoji, std::nullopt);
}

}  // namespace
}  // namespace tandra::chat_overlay
