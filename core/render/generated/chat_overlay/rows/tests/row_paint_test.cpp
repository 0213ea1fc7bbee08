#include <gtest/gtest.h>

#include <map>

#include "json/text_reader.h"
#include "render/generated/chat_overlay/rows/chat_row.h"
#include "render/generated/chat_overlay/rows/row_paint.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"

namespace tandra::chat_overlay {
namespace {

class Images : public chat::ChatImages {
  public:
    std::map<std::string, std::shared_ptr<const chat::ChatImage>, std::less<>> loaded;
    std::shared_ptr<const chat::ChatImage> get(std::string_view a) override {
        auto it = loaded.find(a);
        return it != loaded.end() ? it->second : nullptr;
    }
    bool failed(std::string_view) override { return false; }
    void allow_local(std::string_view) override {}
    void add(std::string a, uint32_t w, uint32_t h) {
        auto image = std::make_shared<chat::ChatImage>();
        image->width = w;
        image->height = h;
        image->frames.resize(1);
        loaded[a] = image;
    }
};

struct Paint {
    Images images;
    ChatOverlaySettings settings = read_chat_overlay_settings(PropertyBag{}, 1080);  // T = 28
    ChatEvent event;
    std::vector<RowSpan> spans;
    std::vector<GlyphPixel> glyphs;
    std::vector<PictureBox> boxes;
    bool featured = false;
    std::optional<CardStyle> style;
    RowLookMarks look;

    RowPicture paint() {
        LaidOutRow row;
        row.measures = row_measures(event, settings, featured, style.has_value());
        row.box = row_box(row.measures, settings, 100, 35.84f);
        row.glyphs = glyphs;
        row.pictures = boxes;
        return paint_chat_row(event, settings, featured, 2, spans, row, style, look, images);
    }
};

Rgba8 pixel(const RowPicture& p, uint32_t x, uint32_t y) {
    const uint8_t* q = &p.content[4 * (x + size_t{p.width} * y)];
    return {q[0], q[1], q[2], q[3]};
}

TEST(PaintChatRow, BubblesTintedTowardsTheAccent) {
    Paint p;
    p.event.kind = ChatEventKind::follow;
    p.event.platform = ChatPlatform::twitch;
    RowPicture follow = p.paint();
    EXPECT_EQ(pixel(follow, 60, 29), (Rgba8{41, 27, 65, 184}));
    EXPECT_EQ(pixel(follow, 3, 29), (Rgba8{145, 70, 255, 255}));  // the 6 px accent bar
    EXPECT_EQ(pixel(follow, 7, 29), (Rgba8{41, 27, 65, 184}));

    Paint f;
    f.featured = true;
    f.event.platform = ChatPlatform::twitch;
    EXPECT_EQ(pixel(f.paint(), 60, 29), (Rgba8{56, 34, 93, 225}));

    Paint plain;
    EXPECT_EQ(pixel(plain.paint(), 60, 29), (Rgba8{18, 18, 23, 184}));
    plain.settings.look = OverlayLook::lines;
    EXPECT_EQ(pixel(plain.paint(), 60, 29)[3], 0);
}

TEST(PaintChatRow, AFramedLookBringsItsFrameInsteadOfTheBubble) {
    Paint p;
    p.event.meta = *json::parse_json_value(
        R"({"effect":{"overlay":{"kind":"frame","radius":4,"shadows":[{"blur":4,"color":[0,0,0,255]}],
                                 "stops":[[255,255,255,255]]}}})");
    p.look = row_look_marks(p.event);
    const RowPicture framed = p.paint();
    ASSERT_TRUE(framed.look);
    EXPECT_EQ(pixel(framed, 60, 29)[3], 0);  // no bubble under a look that draws its own
    // 1.25 x 4 x s = 10 around the bubble.
    const RowBox box =
        row_box(row_measures(p.event, p.settings, false, false), p.settings, 100, 35.84f);
    EXPECT_EQ(framed.look_rise, 10u);
    EXPECT_EQ(framed.look_x, box.bubble_left >= 10 ? box.bubble_left - 10 : 0u);
    EXPECT_EQ(framed.look_height, framed.height + 20);

    // A look that is not framed has no frame; neither has a row without a look.
    p.event.meta = *json::parse_json_value(R"({"effect":{"overlay":{"kind":"sparkle"}}})");
    p.look = row_look_marks(p.event);
    EXPECT_FALSE(p.paint().look);
    p.look = {};
    EXPECT_FALSE(p.paint().look);
}

TEST(PaintChatRow, TheLinesLookCastsAShadow) {
    Paint p;
    p.settings.look = OverlayLook::lines;
    p.glyphs = {{0, 0, {255, 255, 255, 255}}};
    RowPicture row = p.paint();
    const int ox = 17, oy = 11;
    EXPECT_EQ(pixel(row, ox, oy), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(pixel(row, ox + 2, oy + 2), (Rgba8{0, 0, 0, 140}));  // 0.55
    EXPECT_EQ(pixel(row, ox + 1, oy + 1)[3], 0);
}

TEST(PaintChatRow, InlinePicturesAndIncompleteRows) {
    Paint p;
    p.settings.look = OverlayLook::lines;
    p.images.add("wide", 400, 100);
    auto span = [](std::string address, float width_em, bool round) {
        RowSpan s;
        s.text = "M";
        s.picture = SpanPicture{std::move(address), {}, {}, 1.3f, width_em, 0, round, false};
        return s;
    };
    p.spans = {span("wide", 5.2f, false), span("wide", 1.3f, false), span("missing", 1.3f, false),
               span("avatar", 1.15f, true)};
    const float T = 28;
    p.boxes = {{0, 0, 0, 5.2f * T, 35.84f},
               {1, 0, 200, 200 + 1.3f * T, 35.84f},
               {3, 0, 300, 300 + 1.15f * T, 35.84f}};
    RowPicture row = p.paint();
    ASSERT_EQ(row.images.size(), 3u);
    EXPECT_NEAR(row.images[0].w, 5.2f * T, 1e-3);
    EXPECT_NEAR(row.images[0].h, 1.3f * T, 1e-3);
    EXPECT_NEAR(row.images[1].w, 1.5f * T, 1e-3);  // cut to u + 0.2 T
    EXPECT_FALSE(row.incomplete);                  // an unloaded avatar does not wait
    p.boxes.push_back({2, 0, 400, 400 + 1.3f * T, 35.84f});
    EXPECT_TRUE(p.paint().incomplete);
}

TEST(PaintChatRow, CardBackgroundRunsAlongItsAngle) {
    Paint p;
    p.event.kind = ChatEventKind::redemption;
    p.style = CardStyle{};
    p.style->stops = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    p.style->angle = 90;
    RowPicture row = p.paint();
    Rgba8 left = pixel(row, 10, 29), right = pixel(row, 120, 29);
    EXPECT_GT(left[0], left[2]);
    EXPECT_GT(right[2], right[0]);
    EXPECT_EQ(pixel(row, 10, 5), pixel(row, 10, 50));  // no vertical change at 90 degrees
}

}  // namespace
}  // namespace tandra::chat_overlay
