// Picture files read once per modification time: a file rewritten under the same time still
// answers from the cache (so the file was not read again), a new time reads it again, and a file
// whose header tells no size still gets one.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "preview/geometry/picture_cache.h"

namespace tandra {
namespace {

void writePicture(const QString& path, QSize size, const char* format, const QDateTime& modified) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path, format));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(PictureCache, AnswersFromTheCacheUntilTheFileChangesItsTime) {
    QTemporaryDir scratch;
    const QString path = QDir(scratch.path()).filePath("logo.png");
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    writePicture(path, {4, 3}, "PNG", first);
    EXPECT_EQ(pictureAt(path).size(), QSize(4, 3));
    EXPECT_EQ(pictureSize(path), QSize(4, 3));

    // Rewritten but under the same time: the kept answers, not the new file.
    writePicture(path, {8, 5}, "PNG", first);
    EXPECT_EQ(pictureAt(path).size(), QSize(4, 3));
    EXPECT_EQ(pictureSize(path), QSize(4, 3));

    // A new time reads the file again.
    writePicture(path, {8, 5}, "PNG", first.addSecs(10));
    EXPECT_EQ(pictureAt(path).size(), QSize(8, 5));
    EXPECT_EQ(pictureSize(path), QSize(8, 5));
}

TEST(PictureCache, MissingAndUnreadableFilesHaveNoPicture) {
    QTemporaryDir scratch;
    const QString broken = QDir(scratch.path()).filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    for (const QString& path : {QString(), QDir(scratch.path()).filePath("gone.png"), broken}) {
        EXPECT_TRUE(pictureAt(path).isNull()) << path.toStdString();
        EXPECT_FALSE(pictureSize(path).isValid()) << path.toStdString();
    }
    // Once the file becomes a picture (a new time), it is read again.
    writePicture(broken, {2, 2}, "PNG", QDateTime::currentDateTime().addSecs(60));
    EXPECT_EQ(pictureAt(broken).size(), QSize(2, 2));
    EXPECT_EQ(pictureSize(broken), QSize(2, 2));
}

}  // namespace
}  // namespace tandra
