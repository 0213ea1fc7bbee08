// Applications' icons from desktop entries, found on the loader's own thread.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "mixer/apps/icon_loader.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

// A data folder with a program, its desktop entry naming a themed icon, and that icon.
struct DataFolder {
    DataFolder() {
        EXPECT_TRUE(root.isValid());
        QDir().mkpath(root.filePath("applications"));
        QDir().mkpath(root.filePath("icons/hicolor/48x48/apps"));
        QDir().mkpath(root.filePath("bin"));
        program = root.filePath("bin/tone-player");
        write(program, "#!/bin/sh\n");
        entry = root.filePath("applications/tone.desktop");
        write(entry, "[Desktop Entry]\nName=Tone Player\nExec=" + program.toUtf8() +
                         " %U\nIcon=tone-icon\n");
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        EXPECT_TRUE(icon.save(root.filePath("icons/hicolor/48x48/apps/tone-icon.png")));
    }
    static void write(const QString& path, const QByteArray& text) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir root;
    QString program;
    QString entry;
};

TEST(IconLoader, ADesktopEntrysThemedIconIsFound) {
    DataFolder data;
    const QImage image = IconLoader::loadImage(data.entry, {data.root.path()});
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(48, 48));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
}

TEST(IconLoader, AProgramShowsTheIconOfTheEntryThatRunsIt) {
    DataFolder data;
    EXPECT_FALSE(IconLoader::loadImage(data.program, {data.root.path()}).isNull());
    EXPECT_TRUE(IconLoader::loadImage(data.root.filePath("missing"), {data.root.path()}).isNull());
}

TEST(IconLoader, PixmapsArriveFromTheLoadersThread) {
    DataFolder data;
    const QString png = data.root.filePath("icons/hicolor/48x48/apps/tone-icon.png");
    IconLoader& loader = IconLoader::instance();
    EXPECT_TRUE(loader.pixmap(png, 20, nullptr).isNull());  // not known yet
    ASSERT_TRUE(testing_support::eventually([&] { return loader.known(png); }));
    const QPixmap pixmap = loader.pixmap(png, 20, nullptr);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(20, 20));
    // A path with no icon is recorded once and asked for no more.
    const QString missing = data.root.filePath("nothing-here");
    loader.pixmap(missing, 20, nullptr);
    ASSERT_TRUE(testing_support::eventually([&] { return loader.known(missing); }));
    EXPECT_TRUE(loader.pixmap(missing, 20, nullptr).isNull());
}

}  // namespace
}  // namespace tandra
