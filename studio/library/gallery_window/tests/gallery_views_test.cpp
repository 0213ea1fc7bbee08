// The card grid's columns and heights, the initials a logo without a picture shows, and a theme's
// painted preview.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "library/gallery_window/gallery_theme_preview.h"
#include "library/gallery_window/gallery_views.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/theme_loader.h"

namespace tandra {
namespace {

TEST(GalleryCardGridTest, WrapsCardsIntoAsManyColumnsAsTheWidthHolds) {
    const struct {
        int cards, width, height;
        QRect seventh;
    } cases[] = {
        {7, 960, 3 * 291 + 2 * 18, QRect(0, 2 * (291 + 18), 308, 291)},  // 3 columns of 308 × 291
        {7, 200, 7 * 223 + 6 * 18, QRect(0, 6 * (223 + 18), 200, 223)},  // one column as wide as the grid
        {0, 960, 0, QRect()},
    };
    for (const auto& one : cases) {
        GalleryCardGrid grid(300);
        for (int i = 0; i < one.cards; ++i) {
            grid.addCard(new QWidget);
        }
        EXPECT_EQ(grid.heightForWidth(one.width), one.height) << one.width;
        grid.resize(one.width, one.height);
        grid.relayout();
        if (one.cards == 7) {
            EXPECT_EQ(grid.cards().at(6)->geometry(), one.seventh) << one.width;
        }
    }
}

TEST(GalleryViewsTest, BannersKeepAQuarterOfTheirWidthWithinBoundsAndLogosShowInitials) {
    BannerView banner({});
    EXPECT_EQ(banner.heightForWidth(400), 120);
    EXPECT_EQ(banner.heightForWidth(800), 200);
    EXPECT_EQ(banner.heightForWidth(2000), 300);
    const std::pair<QString, QString> names[] = {
        {"night owl studio", "NO"}, {"", "?"}, {"   ", "?"}, {"Ümlaut", "Ü"}};
    for (const auto& [name, initials] : names) {
        EXPECT_EQ(logoInitials(name), initials) << name.toStdString();
    }
}

TEST(GalleryThemePreviewTest, APreviewIsPaintedInTheThemesOwnColoursAtAnySize) {
    QHash<QString, QString> paths;
    for (const ThemeSummary& theme : builtInThemes()) {
        paths.insert(theme.id, theme.path);
    }
    ThemeLoader loader(paths);
    loader.setOverride("ember", R"({"format": "tandra-theme/1", "id": "ember", "name": "Ember",
        "extends": "studio-dark", "tokens": {"color.accent": "#ff00ff", "color.window": "#102030"}})");
    const ThemeLoadResult ember = loader.load("ember");
    ASSERT_TRUE(ember.ok) << ember.errors.join("; ").toStdString();
    for (const QSize size : {QSize(2048, 1280), QSize(320, 200)}) {
        const QImage picture = paintThemePreview(ember.theme, size);
        ASSERT_EQ(picture.size(), size);
        const double unit = size.width() / 64.0;
        // Between the side panel and the preview the window shows.
        EXPECT_EQ(picture.pixelColor(int(unit * 15.5), size.height() / 2), QColor("#102030"));
        bool accent = false;
        for (int y = 0; y < size.height() && !accent; y += 2) {
            for (int x = 0; x < size.width() && !accent; x += 2) {
                accent = picture.pixelColor(x, y) == QColor("#ff00ff");
            }
        }
        EXPECT_TRUE(accent) << size.width();
    }
    EXPECT_TRUE(paintThemePreview(ember.theme, QSize()).isNull());
}

}  // namespace
}  // namespace tandra
