#include <gtest/gtest.h>

#include "render/generated/chat_overlay/rows/chat_row.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"

namespace tandra::chat_overlay {
namespace {

class NoImages : public chat::ChatImages {
  public:
    std::shared_ptr<const chat::ChatImage> get(std::string_view) override { return nullptr; }
    bool failed(std::string_view) override { return false; }
    void allow_local(std::string_view) override {}
};

// Half the text size per character, one line, one glyph pixel per character.
class FixedLayout : public RowTextLayout {
  public:
    RowTextRequest last;
    std::vector<RowSpan> spans;
    LaidOutText lay_out(const std::vector<RowSpan>& s, const RowTextRequest& r) override {
        last = r;
        spans = s;
        LaidOutText out;
        float x = 0;
        for (const RowSpan& span : s) {
            for (char ch : span.text) {
                (void)ch;
                if (!span.picture) {
                    out.glyphs.push_back({static_cast<int32_t>(x), 5, span.color});
                }
                x += r.size / 2;
            }
        }
        out.width = std::max(x, 1.0f);
        out.height = r.trailing_line ? 2 * r.line_height : r.line_height;
        return out;
    }
};

TEST(RenderChatRow, SpansLayoutAndPaintingMeet) {
    NoImages images;
    FixedLayout layout;
    ChatOverlaySettings s = read_chat_overlay_settings(PropertyBag{}, 1080);
    s.show_platform = false;
    ChatEvent e;
    e.kind = ChatEventKind::message;
    e.text = "hi";
    e.author = ChatAuthor{};
    e.author->login = "ann";
    RowPicture row = render_chat_row(layout, images, e, s, false, 2);
    EXPECT_EQ(row.width, 540u);
    EXPECT_EQ(row.height, 58u);  // ceil(2 x 11 + 35.84)
    EXPECT_FLOAT_EQ(layout.last.wrap_width, 540 - 34);
    EXPECT_FALSE(layout.last.trailing_line);

    ChatEvent follow;
    follow.kind = ChatEventKind::follow;
    follow.text = "  thanks  ";
    render_chat_row(layout, images, follow, s, false, 2);
    EXPECT_EQ(layout.last.trailing_line, "thanks");
    EXPECT_FLOAT_EQ(layout.last.wrap_width, 540 - 34 - 6);  // the accent bar
}

TEST(RenderChatRow, LookMarksFromTheMeta) {
    ChatEvent e;
    e.kind = ChatEventKind::message;
    e.meta = json::Object{
        {"effect",
         json::Object{{"overlay", json::Object{{"kind", json::Value("galaxy")},
                                               {"motion", json::Value("shake")},
                                               {"text_glow", json::Array{255, 0, 0, 255}}}}}}};
    RowLookMarks marks = row_look_marks(e);
    EXPECT_TRUE(marks.framed);
    EXPECT_EQ(marks.motion, "shake");
    EXPECT_EQ(marks.text_glow, (Rgba8{255, 0, 0, 255}));
    e.kind = ChatEventKind::follow;
    EXPECT_FALSE(row_look_marks(e).framed);
}

}  // namespace
}  // namespace tandra::chat_overlay
