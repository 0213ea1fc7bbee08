#include <gtest/gtest.h>

#include <map>

#include "fake_text_engine.h"
#include "json/text_reader.h"
#include "render/generated/chat_overlay/cards/card_design.h"

namespace tandra::chat_overlay {
namespace {

class Images : public chat::ChatImages {
  public:
    std::map<std::string, std::shared_ptr<const chat::ChatImage>, std::less<>> loaded;
    std::vector<std::string> asked;
    std::shared_ptr<const chat::ChatImage> get(std::string_view a) override {
        asked.emplace_back(a);
        auto it = loaded.find(a);
        return it != loaded.end() ? it->second : nullptr;
    }
    bool failed(std::string_view) override { return false; }
    void allow_local(std::string_view) override {}
};

struct Card {
    FakeTextEngine text;
    Images images;
    ChatEvent event;
    CardRaster draw(std::string_view design, float scale = 1, uint32_t width = 300) {
        json::Value d = *json::parse_json_value(design);
        return render_card_design(text, images, event, d, width, scale, "Inter");
    }
};

TEST(CardDesign, AnEmptyDesignIsTheDefaultGradient) {
    Card c;
    CardRaster r = c.draw("{}", 2);
    EXPECT_EQ(r.canvas.height, 52u);  // ceil(26 s)
    EXPECT_TRUE(r.images.empty());
    EXPECT_TRUE(c.text.drawn.empty());
    EXPECT_GT(r.canvas.pixels[26 * 300 + 150][3], 0.99f);
}

TEST(CardDesign, LinesSizesAlignmentAndShrinking) {
    Card c;
    c.event.meta = *json::parse_json_value(R"({"cardText":{"line1":"Hello"}})");
    CardRaster r =
        c.draw(R"({"textLine1":{"content":"ignored","size":"xl"},"textLine2":{"content":")" +
               std::string(100, 'w') + R"(","size":"lg"}})");
    ASSERT_EQ(c.text.drawn.size(), 2u);
    EXPECT_EQ(c.text.drawn[0].text, "Hello");
    EXPECT_FLOAT_EQ(c.text.drawn[0].size, 14);         // xl is no size word
    EXPECT_FLOAT_EQ(c.text.drawn[1].size, 24 * 0.6f);  // shrunk to at most 60 %
    EXPECT_GT(r.canvas.height, 0u);

    Card spaced;
    spaced.draw(R"({"textLine1":{"content":"a","size":"sm "}})");
    EXPECT_FLOAT_EQ(spaced.text.drawn[0].size, 14);
}

TEST(CardDesign, LineColoursAndAnimatedLayers) {
    Card c;
    c.draw(R"({"textLine1":{"content":"a","color":"#ff0000"}})");
    EXPECT_EQ(c.text.drawn[0].colour, (Rgba8{255, 255, 255, 255}));
    Card red;
    red.draw(R"({"textLine1":{"content":"a","color":{"value":"#ff0000"}}})");
    EXPECT_EQ(red.text.drawn[0].colour, (Rgba8{255, 0, 0, 255}));
    Card glow;
    CardRaster r = glow.draw(R"({"textLine1":{"content":"abc","animation":"glow"}})");
    ASSERT_EQ(r.animated_layers.size(), 1u);
    EXPECT_EQ(r.animated_layers[0].animation, "glow");
    EXPECT_TRUE(r.animated_layers[0].glow);
    EXPECT_EQ(r.animated_layers[0].layer.width, 21u + 64);  // 3 x 7 px and 32 px each side
}

TEST(CardDesign, IconsFallBackToArtOrTheStar) {
    Card c;
    CardRaster custom = c.draw(R"({"icon":{"type":"custom"}})");
    ASSERT_EQ(c.text.drawn.size(), 1u);
    EXPECT_EQ(c.text.drawn[0].text, "\xE2\xAD\x90");
    EXPECT_TRUE(custom.images.empty());
    Card art;
    art.event.art = "https://a/art.png";
    CardRaster with_art = art.draw(R"({"icon":{"type":"Emoji","emoji":"x"}})");
    ASSERT_EQ(with_art.images.size(), 1u);
    EXPECT_FLOAT_EQ(with_art.images[0].w, 24);
    EXPECT_TRUE(with_art.incomplete);  // the picture is not in the cache yet
    Card none;
    CardRaster empty_type = none.draw(R"({"icon":{"type":""}})");
    EXPECT_EQ(empty_type.canvas.height, 26u);  // no icon box
}

TEST(CardDesign, TextureKeysAndOpacity) {
    for (auto [scale, key] :
         {std::pair{0.1f, "tandra-texture:dots@25"}, std::pair{20.0f, "tandra-texture:dots@1600"},
          std::pair{1.5f, "tandra-texture:dots@150"}}) {
        Card c;
        CardRaster r = c.draw(R"({"texture":{"enabled":true,"pattern":"dots"}})", scale, 40);
        ASSERT_FALSE(c.images.asked.empty());
        EXPECT_EQ(c.images.asked[0], key);
        EXPECT_TRUE(r.incomplete);
    }
    Card zero;
    auto tile = std::make_shared<chat::ChatImage>();
    tile->width = tile->height = 1;
    tile->frames = {{{255, 255, 255, 255}, 0}};
    zero.images.loaded["tandra-texture:dots@100"] = tile;
    CardRaster plain = zero.draw("{}");
    CardRaster textured = zero.draw(R"({"texture":{"enabled":true,"pattern":"dots","opacity":0}})");
    EXPECT_EQ(plain.canvas.pixels, textured.canvas.pixels);
    CardRaster unknown = zero.draw(R"({"texture":{"enabled":true,"pattern":"plaid"}})");
    EXPECT_FALSE(unknown.incomplete);
}

TEST(CardDesign, SymbolTintAndEmojiSizes) {
    EXPECT_EQ(symbol_tint(*json::parse_json_value(R"({})")), std::nullopt);
    std::optional<Rgba8> red = symbol_tint(*json::parse_json_value(R"({"iconColor":"#ff0000"})"));
    ASSERT_TRUE(red);
    EXPECT_GT((*red)[0], (*red)[2]);
    EXPECT_FLOAT_EQ(emoji_icon_size(*json::parse_json_value(R"({"emoteSize":"lg"})"), 2), 64);
    EXPECT_FLOAT_EQ(emoji_icon_size(*json::parse_json_value(R"({})"), 1), 26);
}

}  // namespace
}  // namespace tandra::chat_overlay
