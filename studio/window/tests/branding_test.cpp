// The header bar's title picture: which picture each window colour gets, the mean colour the
// contrast test reads, and a picture made again only when the theme, the fit or the screen
// change.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "testing/qt_printers.h"
#include "theme/colour_contrast.h"
#include "window/branding.h"
#include "window/header_bar.h"

namespace tandra {
namespace {

TEST(Branding, EachWindowColourGetsAPictureThatReadsOnIt) {
    const struct {
        const char* window;
        const char* wordmark;
        const char* mark;
    } cases[] = {
        {"#17181c", ":/branding/wordmark-dark.png", ":/branding/k-mark.png"},
        {"#f2f2f2", ":/branding/wordmark-light.png", ":/branding/k-tile.png"},
        // A grey lets the usual picture stand even where it contrasts little.
        {"#808080", ":/branding/wordmark-light.png", ":/branding/k-tile.png"},
        // Strongly coloured: the usual picture while it stands out, else black or white.
        {"#1a3a9a", ":/branding/wordmark-dark.png", ":/branding/k-mark.png"},
        {"#c08a30", ":/branding/wordmark-black.png", ":/branding/k-tile.png"},
        {"#d03030", ":/branding/wordmark-white.png", ":/branding/k-tile.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(brandingPath(false, QColor(c.window)), c.wordmark) << c.window;
        EXPECT_EQ(brandingPath(true, QColor(c.window)), c.mark) << c.window;
    }
    // Every picture named is there to show.
    for (const char* path : {":/branding/wordmark-dark.png", ":/branding/wordmark-light.png",
                             ":/branding/wordmark-black.png", ":/branding/wordmark-white.png",
                             ":/branding/k-mark.png", ":/branding/k-tile.png"}) {
        EXPECT_NE(meanPictureColor(path), QColor(Qt::magenta)) << path;
    }
    EXPECT_EQ(brandingSize(false), QSize(115, 18));
    EXPECT_EQ(brandingSize(true), QSize(27, 22));
}

TEST(Branding, TheMeanColourWeighsEachPixelByItsAlpha) {
    QTemporaryDir folder;
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(0, 0, 255, 51));
    const QString path = folder.filePath("two.png");
    ASSERT_TRUE(picture.save(path));
    EXPECT_EQ(meanPictureColor(path), QColor(213, 0, 43));
    QImage clear(4, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(folder.filePath("clear.png")));
    EXPECT_EQ(meanPictureColor(folder.filePath("clear.png")), QColor(Qt::magenta));
    EXPECT_EQ(meanPictureColor(folder.filePath("missing.png")), QColor(Qt::magenta));
}

TEST(Branding, ContrastRunsFromOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(colour::contrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(colour::contrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(colour::contrastRatio(QColor("#336699"), QColor("#336699")), 1.0);
    EXPECT_NEAR(colour::contrastRatio(QColor("#777777"), Qt::white), 4.48, 0.01);
}

TEST(Branding, TheHeaderBarShowsTheWordmarkAndTheMarkWhenNarrow) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    HeaderBar bar(client, "Show");
    // Wide enough for everything: the bar fits at level 0.
    bar.resize(1600, 48);
    bar.fitToWidth();
    auto* title = bar.findChild<QLabel*>("AppTitle");
    ASSERT_NE(title, nullptr);
    const QPixmap wordmark = title->pixmap();
    ASSERT_FALSE(wordmark.isNull());
    EXPECT_EQ(wordmark.deviceIndependentSize().toSize(), QSize(115, 18));
    // Nothing changed: the same picture stays.
    bar.applyBranding();
    EXPECT_EQ(title->pixmap().cacheKey(), wordmark.cacheKey());
    bar.setFitLevel(4);
    EXPECT_EQ(title->pixmap().cacheKey(), wordmark.cacheKey());
    bar.setFitLevel(5);
    EXPECT_EQ(title->pixmap().deviceIndependentSize().toSize(), QSize(27, 22));
    bar.setFitLevel(0);
    EXPECT_EQ(title->pixmap().deviceIndependentSize().toSize(), QSize(115, 18));
    EXPECT_EQ(title->toolTip(), QString::fromUtf8("Tandra Studio · Show"));
}

}  // namespace
}  // namespace tandra
