// The card grid's columns and heights, and the initials a logo without a picture shows.

#include <gtest/gtest.h>

#include <QWidget>

#include "library/gallery_window/gallery_views.h"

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

}  // namespace
}  // namespace tandra
