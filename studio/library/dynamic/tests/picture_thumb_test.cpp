// The thumbnails every library view draws: a large photo decoded at most 720 pixels on its long
// side, how dark a picture is and the colour that stands for it, a file read again once it
// changes, files read off the window thread with only regular files read at all, and which files
// count as videos.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "library/dynamic/library_requests.h"
#include "library/dynamic/picture_thumb.h"
#include "testing/qt_printers.h"

namespace tandra::dynlib {
namespace {

// The entry once its file has been read: the first look-up starts the read and the window
// thread goes on; the entry comes with `ready`.
const PictureThumb& loaded(const QString& path) {
    QSignalSpy ready(&pictureThumbs(), &PictureThumbs::ready);
    const PictureThumb& first = pictureThumb(path);
    if (!first.picture.isNull() || !QFileInfo(path).isFile()) {
        return first;
    }
    while (!ready.contains(QVariantList{path})) {
        if (!ready.wait(30'000)) {
            ADD_FAILURE() << "no thumbnail came for " << path.toStdString();
            break;
        }
    }
    return pictureThumb(path);
}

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
        const PictureThumb& thumb = loaded(write(c.name, filled(c.size, Qt::darkGreen)));
        EXPECT_EQ(thumb.picture.size(), c.kept) << c.name;
        EXPECT_EQ(thumb.picture.format(), QImage::Format_ARGB32_Premultiplied) << c.name;
    }
    EXPECT_TRUE(loaded(QDir(folder.path()).filePath("missing.png")).picture.isNull());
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
    const PictureThumb& dark = loaded(black);
    EXPECT_DOUBLE_EQ(dark.darkShare, 1.0);
    EXPECT_FALSE(dark.tint.isValid());

    const PictureThumb clear = loaded(write("clear.png", filled({32, 32}, Qt::transparent)));
    EXPECT_DOUBLE_EQ(clear.darkShare, 0.0);
    EXPECT_FALSE(clear.tint.isValid());

    const PictureThumb red = loaded(write("red.png", filled({32, 32}, QColor(220, 20, 20))));
    EXPECT_DOUBLE_EQ(red.darkShare, 0.0);
    ASSERT_TRUE(red.tint.isValid());
    EXPECT_NEAR(red.tint.hsvHueF(), 0.0, 0.01);
    EXPECT_NEAR(red.tint.valueF(), 0.85, 0.001);

    const QJsonObject glowOff{{"type_id", "tandra.filter.glow"}, {"enabled", false}};
    const QJsonObject shadow{{"type_id", "tandra.filter.shadow"}};
    EXPECT_TRUE(darkHint(pictureSource(black)));
    EXPECT_TRUE(darkHint(pictureSource(black, {glowOff})));
    EXPECT_FALSE(darkHint(pictureSource(black, {glowOff, shadow})));
    const QString bright = write("bright.png", filled({8, 8}, Qt::white));
    EXPECT_FALSE(loaded(bright).picture.isNull());
    EXPECT_FALSE(darkHint(pictureSource(bright)));
}

TEST_F(PictureThumbs, OnlyRegularFilesAreReadAndNeverOnTheWindowThread) {
    // The read is handed to a worker: the first look-up gives the empty entry, the picture
    // comes with `ready` on the window thread.
    const QString path = write("later.png", filled({8, 8}, Qt::green));
    QSignalSpy ready(&pictureThumbs(), &dynlib::PictureThumbs::ready);
    EXPECT_TRUE(pictureThumb(path).picture.isNull());
    EXPECT_EQ(loaded(path).picture.pixelColor(0, 0), QColor(Qt::green));
    ASSERT_FALSE(ready.isEmpty());

    // A pipe would hold whoever opens it until a writer comes; a device has no end.
    const QString pipe = QDir(folder.path()).filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zeros = QDir(folder.path()).filePath("zeros.png");
    ASSERT_TRUE(QFile::link("/dev/zero", zeros));
    const QString folderNamed = QDir(folder.path()).filePath("folder.png");
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.png"));
    for (const QString& odd : {pipe, zeros, folderNamed}) {
        EXPECT_TRUE(pictureThumb(odd).picture.isNull()) << odd.toStdString();
        EXPECT_FALSE(darkHint(pictureSource(odd))) << odd.toStdString();
    }
}

TEST_F(PictureThumbs, AChangedFileIsReadAgain) {
    const QString path = write("changing.png", filled({8, 8}, Qt::red));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(loaded(path).picture.pixelColor(0, 0), QColor(Qt::red));
    write("changing.png", filled({8, 8}, Qt::blue));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2021, 1, 1), QTime(0, 0)),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(loaded(path).picture.pixelColor(0, 0), QColor(Qt::blue));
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
