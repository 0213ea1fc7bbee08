#include <gtest/gtest.h>

#include "render/generated/chat_overlay/cards/place_card.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"
#include "render/generated/chat_overlay/text/card_text_runs.h"
#include "render/lettering/text_engine/tests/test_fonts.h"

namespace tandra::chat_overlay {
namespace {

struct CardCase {
    const char* name;
    uint32_t box_width;
    bool one_line;
};

class EnginePlaceCard : public ::testing::TestWithParam<CardCase> {};

TEST_P(EnginePlaceCard, TheTitleIsShapedWrappedAndPaintedInGold) {
    render::TextEngine engine = render::testing::pinned_engine();
    EngineCardText text(engine);
    ChatOverlaySettings s = read_chat_overlay_settings(PropertyBag{}, 1080);  // 28 px
    s.font_family = "DejaVu Sans";
    s.box_width = GetParam().box_width;
    ChatEvent e;
    e.kind = ChatEventKind::redemption;
    e.author = ChatAuthor{};
    e.author->display = "Ann";
    const CardRaster card = draw_place_card(text, e, s, PlaceCard::first);
    EXPECT_EQ(card.canvas.width, GetParam().box_width);
    if (GetParam().one_line) {
        EXPECT_EQ(card.canvas.height, 76u);  // one 40 px line and 36 px of padding
    } else {
        EXPECT_GT(card.canvas.height, 76u + 40);
    }
    // The title's letters in the title colour 253, 230, 138 somewhere on the card.
    bool gold = false;
    for (const Premultiplied& p : card.canvas.pixels) {
        gold |= p[3] > 0.99f && p[0] > 0.95f && p[1] > 0.85f && p[1] < 0.95f && p[2] < 0.6f;
    }
    EXPECT_TRUE(gold);
}

INSTANTIATE_TEST_SUITE_P(Table, EnginePlaceCard,
                         ::testing::Values(CardCase{"Wide", 1000, true},
                                           CardCase{"Narrow", 120, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tandra::chat_overlay
