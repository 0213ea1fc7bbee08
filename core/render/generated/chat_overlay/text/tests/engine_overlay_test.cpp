#include <gtest/gtest.h>

#include "model/records/values/property_bag.h"
#include "render/generated/chat_overlay/layer/tests/overlay_fakes.h"
#include "render/generated/chat_overlay/layer/update_overlay.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"
#include "render/generated/chat_overlay/text/engine_row_painter.h"
#include "render/lettering/text_engine/tests/test_fonts.h"

namespace tandra::chat_overlay {
namespace {

// An overlay whose rows are laid out and drawn by the text engine over the pinned fonts.
struct EngineOverlay {
    render::TextEngine engine = render::testing::pinned_engine();
    FakeBus bus;
    FakeImages images;
    FakeEmotes emotes;
    EngineRowPainter painter{engine, images};
    ChatOverlayState state = new_overlay_state();
    ChatOverlaySettings settings = read_chat_overlay_settings(PropertyBag{}, 1080);
    OverlaySources sources{bus, images, emotes, painter};
};

ChatEvent message(uint64_t eid, std::string text) {
    ChatEvent e = chat_event(eid, int64_t(eid));
    e.parts = {chat_parts::Text{text}};
    e.text = std::move(text);
    return e;
}

// Rows of the picture holding pixels of the text colour (white), top to bottom, as bands.
std::vector<std::pair<uint32_t, uint32_t>> text_bands(const OverlayPicture& p) {
    std::vector<std::pair<uint32_t, uint32_t>> bands;
    for (uint32_t y = 0; y < p.height; ++y) {
        bool white = false;
        for (uint32_t x = 0; x < p.width && !white; ++x) {
            const uint8_t* q = &p.pixels[4 * (size_t{y} * p.width + x)];
            white = q[0] > 240 && q[1] > 240 && q[2] > 240 && q[3] > 240;
        }
        if (!white) {
            continue;
        }
        if (!bands.empty() && bands.back().second + 1 >= y) {
            bands.back().second = y;
        } else {
            bands.emplace_back(y, y);
        }
    }
    return bands;
}

TEST(EngineOverlay, TwoMessagesAreDrawnAsTwoRowsOfRealText) {
    EngineOverlay o;
    o.settings.font_family = "DejaVu Sans";
    o.bus.history = {message(1, "Hello there"), message(2, "Second row")};
    const std::optional<OverlayPicture> picture =
        update_chat_overlay(o.state, o.settings, o.sources, 100000);
    ASSERT_TRUE(picture);
    const auto bands = text_bands(*picture);
    // One band of letters per row (a row's one line of text at T = 28 is 36 px tall at most),
    // the newer one lower, at the arrival edge.
    ASSERT_EQ(bands.size(), 2u);
    for (const auto& [top, bottom] : bands) {
        EXPECT_GT(bottom - top, 10u);
        EXPECT_LT(bottom - top, 36u);
    }
    EXPECT_GT(bands[1].first, bands[0].second + 10);
    EXPECT_GT(bands[1].second, picture->height - 80);
    // Both rows were painted once and are kept.
    EXPECT_EQ(o.state.pictures.size(), 2u);
}

}  // namespace
}  // namespace tandra::chat_overlay
