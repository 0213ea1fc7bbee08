#include <gtest/gtest.h>

#include "render/generated/chat_overlay/rows/row_layout.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"

namespace tandra::chat_overlay {
namespace {

ChatEvent of_kind(ChatEventKind kind) {
    ChatEvent e;
    e.kind = kind;
    return e;
}

TEST(RowLayout, MeasuresFromTheTextSize) {
    ChatOverlaySettings s = read_chat_overlay_settings(PropertyBag{}, 1080);  // 28 px
    RowMeasures event = row_measures(of_kind(ChatEventKind::follow), s, false, false);
    EXPECT_EQ(event.pad_x, 17u);
    EXPECT_EQ(event.pad_y, 11u);
    EXPECT_EQ(event.bar, 6u);
    EXPECT_FLOAT_EQ(event.line_height, 35.84f);
    EXPECT_EQ(row_measures(of_kind(ChatEventKind::message), s, false, false).bar, 0u);
    EXPECT_EQ(row_measures(of_kind(ChatEventKind::message), s, true, false).bar, 6u);
    EXPECT_EQ(row_measures(of_kind(ChatEventKind::redemption), s, false, true).bar, 0u);
    s.text_size = 10;
    EXPECT_EQ(row_measures(of_kind(ChatEventKind::raid), s, false, false).bar, 3u);
    s.text_size = 28;
    s.box_width = 40;
    EXPECT_FLOAT_EQ(row_measures(of_kind(ChatEventKind::message), s, false, false).wrap_width, 20);
    s.background[3] = 80;
    EXPECT_EQ(row_measures(of_kind(ChatEventKind::message), s, false, false).bubble,
              (Rgba8{20, 20, 24, 255}));
}

TEST(RowLayout, BubblesAlignmentAndHeight) {
    ChatOverlaySettings s = read_chat_overlay_settings(PropertyBag{}, 1080);  // 540 wide
    RowMeasures m = row_measures(of_kind(ChatEventKind::message), s, false, false);
    RowBox left = row_box(m, s, 99.5f, 35.84f);
    EXPECT_EQ(left.bubble_width, 100u + 34);
    EXPECT_EQ(left.bubble_left, 0u);
    EXPECT_EQ(left.height, 58u);  // ceil(22 + 35.84)
    EXPECT_EQ(left.shift, 0);
    s.align_right = true;
    RowBox right = row_box(m, s, 99.5f, 35.84f);
    EXPECT_EQ(right.bubble_left, 540u - 134);
    EXPECT_EQ(right.shift, -(506 - 100));
    EXPECT_EQ(right.text_x, 17 + 406);
    s.align_right = false;
    s.look = OverlayLook::panel;
    RowBox panel = row_box(m, s, 99.5f, 35.84f);
    EXPECT_EQ(panel.bubble_width, 540u);
    EXPECT_EQ(panel.shift, 0);
}

TEST(RowLayout, AccentColours) {
    ChatEvent e = of_kind(ChatEventKind::follow);
    e.platform = ChatPlatform::kick;
    e.accent = "#00ff00 ";
    EXPECT_EQ(row_accent_colour(e), (Rgba8{0, 255, 0, 255}));
    e.accent = "green";
    EXPECT_EQ(row_accent_colour(e), (Rgba8{83, 252, 24, 255}));
}

}  // namespace
}  // namespace tandra::chat_overlay
