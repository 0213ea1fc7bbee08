// The picker's artwork cache over the stand-in core's pictures: the sizes an emote is scaled to,
// one entry a frame of an animation, pictures still loading, the services' logos in their colours,
// recoloured icons and the motion switch.

#include <gtest/gtest.h>

#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include "chat/picker/artwork_cache.h"
#include "chat/tests/fake_chat_core.h"
#include "testing/scratch_settings.h"

using namespace tandra::chat;

namespace {

class Artwork : public ::testing::Test {
  protected:
    void SetUp() override {
        tandra::testing_support::keepSettingsIn(settings_.path());
        artworkCache().clear();
    }
    void TearDown() override { artworkCache().clear(); }
    QRgb centre(const QPixmap& pixmap) const {
        return pixmap.toImage().pixel(pixmap.width() / 2, pixmap.height() / 2);
    }
    QTemporaryDir settings_;
    tandra::chat::testing::FakeChatCore fake;
};

TEST_F(Artwork, AnEmoteIsScaledToTheHeightWithinTheWidth) {
    fake.picture("https://e.example/wide", 100, 50, {0xFFFF0000});
    fake.picture("https://e.example/tall", 50, 100, {0xFF0000FF});
    const struct {
        const char* url;
        int height, maxWidth;
        QSize expected;
    } cases[] = {
        {"https://e.example/wide", 28, 40, {40, 20}},
        {"https://e.example/tall", 28, 40, {14, 28}},
        {"https://e.example/wide", 28, 100, {56, 28}},
    };
    for (const auto& c : cases) {
        bool animated = true;
        const QPixmap pixmap = emoteImagePixmap(fake.entries(), c.url, c.height, c.maxWidth, 0, &animated);
        EXPECT_EQ(pixmap.size(), c.expected) << c.url;
        EXPECT_FALSE(animated) << c.url;
    }
    EXPECT_EQ(coverImagePixmap(fake.entries(), "https://e.example/wide", 32).size(), QSize(64, 32));
    EXPECT_EQ(centre(emoteImagePixmap(fake.entries(), "https://e.example/tall", 28, 40, 0)), 0xFF0000FFu);
}

TEST_F(Artwork, EachFrameOfAnAnimationIsItsOwnPicture) {
    fake.picture("https://e.example/blink", 10, 10, {0xFFFF0000, 0xFF00FF00}, 100);
    bool animated = false;
    const QPixmap first = emoteImagePixmap(fake.entries(), "https://e.example/blink", 20, 20, 50, &animated);
    EXPECT_TRUE(animated);
    EXPECT_EQ(centre(first), 0xFFFF0000u);
    EXPECT_EQ(centre(emoteImagePixmap(fake.entries(), "https://e.example/blink", 20, 20, 150)), 0xFF00FF00u);
    EXPECT_EQ(centre(emoteImagePixmap(fake.entries(), "https://e.example/blink", 20, 20, 250)), 0xFFFF0000u)
        << "a time a whole loop later shows the same frame";
    EXPECT_TRUE(artworkCache().contains("https://e.example/blink|1|20|20"));
}

TEST_F(Artwork, APictureStillLoadingIsAskedForAndNotKept) {
    requestEmoteImage(fake.entries(), "https://e.example/later");
    bool animated = true;
    EXPECT_TRUE(emoteImagePixmap(fake.entries(), "https://e.example/later", 28, 28, 0, &animated).isNull());
    EXPECT_TRUE(animated) << "left alone while the picture is unknown";
    EXPECT_TRUE(emoteImagePixmap(fake.entries(), QString(), 28, 28, 0).isNull());
    EXPECT_EQ(artworkCache().totalCost(), 0);
    EXPECT_TRUE(platformMarkPixmap("no-such-platform", 18).isNull());
    EXPECT_EQ(artworkCache().totalCost(), 0);
    // Once the core has it, the next paint finds it.
    fake.picture("https://e.example/later", 8, 8, {0xFF123456});
    EXPECT_EQ(emoteImagePixmap(fake.entries(), "https://e.example/later", 28, 28, 0).size(), QSize(28, 28));
}

TEST_F(Artwork, LogosMarksAndIconsTakeTheirColours) {
    const QPixmap seventv = serviceLogoPixmap("7tv", 34, QColor(41, 182, 246));
    ASSERT_EQ(seventv.size(), QSize(34, 34));
    EXPECT_TRUE(artworkCache().contains("svc|7tv|34|#29b6f6"));
    const QImage drawn = seventv.toImage();
    bool coloured = false;
    for (int y = 0; y < drawn.height() && !coloured; ++y) {
        for (int x = 0; x < drawn.width() && !coloured; ++x) {
            coloured = drawn.pixel(x, y) == QColor(41, 182, 246).rgba();
        }
    }
    EXPECT_TRUE(coloured) << "7TV's shapes are filled with the colour";
    const QImage ffz = serviceLogoPixmap("ffz", 40, {}).toImage();
    EXPECT_EQ(qAlpha(ffz.pixel(0, 0)), 0) << "FrankerFaceZ's corners are rounded";
    EXPECT_EQ(qAlpha(ffz.pixel(20, 20)), 255);
    EXPECT_EQ(serviceLogoPixmap("unknown", 20, {}).size(), QSize(20, 20)) << "a transparent square";
    EXPECT_EQ(platformMarkPixmap("twitch", 36).size(), QSize(36, 36));
    EXPECT_TRUE(artworkCache().contains("mark|twitch|36"));
    recolouredIconPixmap("star", 14, 1.5, Qt::white);
    EXPECT_TRUE(artworkCache().contains("tint|star|14|1.5|#ffffffff"));
    EXPECT_EQ(artworkCost(56, 28), 6);
    EXPECT_EQ(artworkCost(10, 10), 1);
}

TEST_F(Artwork, MotionFollowsTheSettingAndTheSystemsWish) {
    EXPECT_TRUE(emoteMotionEnabled());
    QSettings().setValue("chat/emoteMotion", false);
    EXPECT_FALSE(emoteMotionEnabled());
    QSettings().remove("chat/emoteMotion");
    qputenv("TANDRA_REDUCE_MOTION", "1");
    EXPECT_FALSE(emoteMotionEnabled());
    qunsetenv("TANDRA_REDUCE_MOTION");
}

}  // namespace
