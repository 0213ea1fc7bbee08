// The thumbnails every library view draws: a large photo decoded at most 720 pixels on its long
// side, how dark a picture is and the colour that stands for it, a file read again once it
// changes, and which files count as videos.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include "library/dynamic/library_requests.h"
#include "library/dynamic/picture_thumb.h"
#include "testing/qt_printers.h"

namespace tandra::dynlib {
namespace {

class PictureThumbs : public testing::Test {
  protected:
    QString write(const QString& name, const QImage& image) {
        const QString path = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(image.save(path)) << name.toStdString();
        return path;
    }
    static QImage filled(QSize size, QColor colour) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }
    static QJsonObject pictureSource(const QString& file, const QJsonArray& filters = {}) {
        return {{"props", QJsonObject{{"values", QJsonObject{{"file", QJsonObject{{"t", "path"},
                                                                                  {"v", file}}}}}}},
                {"filters", filters}};
    }

    QTemporaryDir folder;
};

TEST_F(PictureThumbs, ALargePictureIsDecodedAtTheSizeItIsShown) {
    const struct {
        const char* name;
        QSize size;
        QSize kept;
    } cases[] = {{"wide.png", {4000, 1000}, {720, 180}},
                 {"tall.jpg", {900, 3600}, {180, 720}},
                 {"small.png", {300, 200}, {300, 200}}};
    for (const auto& c : cases) {
        const PictureThumb& thumb = pictureThumb(write(c.name, filled(c.size, Qt::darkGreen)));
        EXPECT_EQ(thumb.picture.size(), c.kept) << c.name;
        EXPECT_EQ(thumb.picture.format(), QImage::Format_ARGB32_Premultiplied) << c.name;
    }
    EXPECT_TRUE(pictureThumb(QDir(folder.path()).filePath("missing.png")).picture.isNull());
    EXPECT_TRUE(pictureThumb(QString()).picture.isNull());
}

TEST_F(PictureThumbs, ADarkLogoWithoutALookEffectGetsTheHint) {
    QImage logo = filled({64, 64}, Qt::transparent);
    for (int y = 16; y < 48; ++y) {
        for (int x = 16; x < 48; ++x) {
            logo.setPixelColor(x, y, Qt::black);
        }
    }
    const QString black = write("black-logo.png", logo);
    const PictureThumb& dark = pictureThumb(black);
    EXPECT_DOUBLE_EQ(dark.darkShare, 1.0);
    EXPECT_FALSE(dark.tint.isValid());

    const PictureThumb clear = pictureThumb(write("clear.png", filled({32, 32}, Qt::transparent)));
    EXPECT_DOUBLE_EQ(clear.darkShare, 0.0);
    EXPECT_FALSE(clear.tint.isValid());

    const PictureThumb red = pictureThumb(write("red.png", filled({32, 32}, QColor(220, 20, 20))));
    EXPECT_DOUBLE_EQ(red.darkShare, 0.0);
    ASSERT_TRUE(red.tint.isValid());
    EXPECT_NEAR(red.tint.hsvHueF(), 0.0, 0.01);
    EXPECT_NEAR(red.tint.valueF(), 0.85, 0.001);

    const QJsonObject glowOff{{"type_id", "tandra.filter.glow"}, {"enabled", false}};
    const QJsonObject shadow{{"type_id", "tandra.filter.shadow"}};
    EXPECT_TRUE(darkHint(pictureSource(black)));
    EXPECT_TRUE(darkHint(pictureSource(black, {glowOff})));
    EXPECT_FALSE(darkHint(pictureSource(black, {glowOff, shadow})));
    EXPECT_FALSE(darkHint(pictureSource(write("bright.png", filled({8, 8}, Qt::white)))));
}

TEST_F(PictureThumbs, AChangedFileIsReadAgain) {
    const QString path = write("changing.png", filled({8, 8}, Qt::red));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(pictureThumb(path).picture.pixelColor(0, 0), QColor(Qt::red));
    write("changing.png", filled({8, 8}, Qt::blue));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2021, 1, 1), QTime(0, 0)),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(pictureThumb(path).picture.pixelColor(0, 0), QColor(Qt::blue));
}

TEST(VideoFiles, AGifIsAPictureAndSoundsCountAsVideos) {
    const struct {
        const char* path;
        bool video;
    } cases[] = {{"/a/intro.MP4", true},   {"/a/jingle.mp3", true}, {"/a/dance.GIF", false},
                 {"/a/photo.jpeg", false}, {"/a/no-suffix", false}, {"/a/clip.webm", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(isVideoFile(c.path), c.video) << c.path;
    }
}

}  // namespace
}  // namespace tandra::dynlib
