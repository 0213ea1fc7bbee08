#include <gtest/gtest.h>

#include "overlay_fakes.h"
#include "render/generated/chat_overlay/layer/alert_picture.h"
#include "render/generated/chat_overlay/layer/scaled_images.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"

namespace tandra::chat_overlay {
namespace {

RowPicture blank(uint32_t w, uint32_t h) {
    RowPicture p;
    p.width = w;
    p.height = h;
    p.content.assign(size_t{w} * h * 4, 7);
    p.images = {ImagePlacement{"emote", 1, 2, 3, 4, false}};
    return p;
}

TEST(AddAlertPicture, SlotsAspectAndGrowth) {
    FakeImages images;
    auto wide = std::make_shared<chat::ChatImage>();
    wide->width = 1000;
    wide->height = 100;
    wide->frames.resize(1);
    images.loaded["https://cdn.example.com/wide.png"] = wide;
    ChatOverlaySettings s = read_chat_overlay_settings(PropertyBag{}, 1080);  // 173 px, gap 8
    s.alert_pictures[0] = "https://cdn.example.com/wide.png";

    RowPicture grown =
        add_alert_picture(blank(600, 50), ChatEventKind::follow, s, false, 300, images);
    EXPECT_EQ(grown.height, 50u + 128);  // 600 x 120 drawn, plus the gap
    ASSERT_EQ(grown.images.size(), 2u);
    EXPECT_FLOAT_EQ(grown.images[0].y, 2 + 128.0f);  // placements move down
    EXPECT_FLOAT_EQ(grown.images[1].w, 600);
    EXPECT_FLOAT_EQ(grown.images[1].h, 120);
    EXPECT_FLOAT_EQ(grown.images[1].x, 0);
    EXPECT_EQ(grown.content[4 * 600 * 128], 7);  // old pixels start at row 128
    EXPECT_EQ(grown.content[0], 0);
    EXPECT_FALSE(grown.incomplete);

    s.alert_pictures[2] = "none";
    EXPECT_EQ(add_alert_picture(blank(600, 50), ChatEventKind::resub, s, false, 300, images).height,
              50u);
    s.alert_pictures[2].reset();
    EXPECT_EQ(add_alert_picture(blank(600, 50), ChatEventKind::resub, s, false, 300, images).height,
              178u);
    EXPECT_EQ(
        add_alert_picture(blank(600, 50), ChatEventKind::message, s, false, 300, images).height,
        50u);
    EXPECT_EQ(add_alert_picture(blank(600, 50), ChatEventKind::raid, s, true, 300, images).height,
              50u);

    s.alert_pictures[0] = "https://cdn.example.com/missing.png";
    RowPicture waiting =
        add_alert_picture(blank(600, 50), ChatEventKind::raid, s, false, 300, images);
    EXPECT_EQ(waiting.height, 50u + 181);  // a 173 px square and the gap
    EXPECT_FLOAT_EQ(waiting.images[1].x, 300 - 86.5f);
    EXPECT_TRUE(waiting.incomplete);
}

TEST(ScaledImageGet, AveragesResamplesCutsAndCaches) {
    ChatOverlayState state;
    chat::ChatImage image;
    image.width = image.height = 2;
    image.frames = {{{255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 0, 10, 20, 30, 128}, 0}};
    SharedPixels one = scaled_image_get(state, "a", image, 0, 1, 1, false);
    // Colours weighted by alpha; alpha the mean.
    EXPECT_EQ(*one, (std::vector<uint8_t>{104, 4, 108, 160}));
    SharedPixels same = scaled_image_get(state, "a", image, 0, 2, 2, false);
    EXPECT_EQ((std::vector<uint8_t>(same->begin() + 8, same->begin() + 12)),
              (std::vector<uint8_t>{0, 0, 0, 0}));  // a transparent pixel is cleared
    EXPECT_EQ(scaled_image_get(state, "a", image, 9, 1, 1, false), one);  // cached; frame held

    chat::ChatImage white;
    white.width = white.height = 4;
    white.frames = {{std::vector<uint8_t>(64, 255), 0}};
    SharedPixels round = scaled_image_get(state, "w", white, 0, 4, 4, true);
    EXPECT_EQ((*round)[4 * 5 + 3], 255);
    EXPECT_LT((*round)[3], 255);
}

TEST(ScaledImageGet, TheCacheIsBoundedByBytesAsWellAsByCount) {
    ChatOverlayState state;
    chat::ChatImage image;  // 8 MiB at its own size, so it is copied, not resampled
    image.width = 2048;
    image.height = 1024;
    image.frames = {{std::vector<uint8_t>(size_t{2048} * 1024 * 4, 255), 0}};
    for (uint32_t i = 0; i < 9; ++i) {
        scaled_image_get(state, "big" + std::to_string(i), image, 0, 2048, 1024, false);
        EXPECT_LE(state.scaled_image_bytes, scaled_images_max_bytes);
    }
    EXPECT_EQ(state.scaled_images.size(), 1u);  // the ninth emptied the cache of eight
}

TEST(IdleMotion, ShakeAndBounce) {
    RowPicture p;
    EXPECT_EQ(idle_motion(p, 100), (std::pair<float, float>{0, 0}));
    p.motion_scale = 2;
    p.idle_motion = IdleMotion{"shake"};
    EXPECT_NEAR(idle_motion(p, 0).first, 0, 1e-5);
    EXPECT_NEAR(idle_motion(p, 100).first, -4, 1e-5);
    EXPECT_NEAR(idle_motion(p, 300).first, 4, 1e-5);
    EXPECT_NEAR(idle_motion(p, 400).first, 0, 1e-5);
    p.idle_motion = IdleMotion{"bounce"};
    EXPECT_NEAR(idle_motion(p, 300).second, -8, 1e-5);
    EXPECT_NEAR(idle_motion(p, 600).second, 0, 1e-5);
    p.idle_motion = IdleMotion{"spin"};
    EXPECT_EQ(idle_motion(p, 300), (std::pair<float, float>{0, 0}));
}

}  // namespace
}  // namespace tandra::chat_overlay
