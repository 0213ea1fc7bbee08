// The platforms' marks: every key the destinations, chats and raids show has a picture in the
// program, and Orbisk's mark and the emote services' logos are there to draw.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "theme/platform_marks.h"

namespace tandra {
namespace {

TEST(PlatformMarks, EveryShownPlatformHasAPicture) {
    for (const char* key : {"orbisk", "twitch", "kick", "youtube", "owncast", "rumble", "facebook", "x", "tiktok",
                            "instagram", "linkedin", "custom"}) {
        const QImage picture(platformMarkPath(QString::fromLatin1(key)));
        ASSERT_FALSE(picture.isNull()) << key;
        EXPECT_GE(picture.width(), 36) << key << ": sharp at 18 pixels on a doubled screen";
        EXPECT_EQ(picture.width(), picture.height()) << key;
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << key << ": the corners stay clear";
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255) << key;
    }
    EXPECT_FALSE(QFile::exists(platformMarkPath("unknown")));
}

TEST(PlatformMarks, TheShapesToRecolourAreResources) {
    QFile orbisk(orbiskMarkPath());
    ASSERT_TRUE(orbisk.open(QIODevice::ReadOnly));
    EXPECT_TRUE(orbisk.readAll().contains("<svg"));
    QFile seventv(emoteServiceMarkPath("7tv"));
    ASSERT_TRUE(seventv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(seventv.readAll().contains(R"(fill="black")")) << "the picker fills these shapes";
    for (const char* service : {"bttv", "ffz"}) {
        EXPECT_FALSE(QImage(emoteServiceMarkPath(QString::fromLatin1(service))).isNull()) << service;
    }
}

}  // namespace
}  // namespace tandra
