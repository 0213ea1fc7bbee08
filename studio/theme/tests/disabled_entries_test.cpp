// The theme's palette on the offscreen platform: an entry that can't be used reads dimmer than
// one that can, and still stands out from the menu behind it.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>

#include "theme/colour_contrast.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// The brightest ink in that part of the picture, as relative luminance.
double brightest(const QImage& picture, const QRect& area) {
    double most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            most = std::max(most, colour::relativeLuminance(picture.pixelColor(x, y)));
        }
    }
    return most;
}

TEST(ThemePalette, ADisabledMenuEntryReadsDimmerThanAnEnabledOne) {
    ThemeManager::instance().applyToApplication();
    QMenu menu;
    // The same text twice: the same ink, so only the state tells them apart.
    QAction* working = menu.addAction(QStringLiteral("Gallery…"));
    QAction* missing = menu.addAction(QStringLiteral("Gallery…"));
    missing->setEnabled(false);
    menu.adjustSize();
    const QImage picture = menu.grab().toImage();
    const QRect workingArea = menu.actionGeometry(working);
    const QRect missingArea = menu.actionGeometry(missing);
    ASSERT_FALSE(workingArea.isEmpty());
    ASSERT_FALSE(missingArea.isEmpty());
    const double enabledInk = brightest(picture, workingArea);
    const double disabledInk = brightest(picture, missingArea);
    const double background =
        colour::relativeLuminance(picture.pixelColor(missingArea.right() - 1, missingArea.top()));
    EXPECT_LT(disabledInk, enabledInk * 0.6) << disabledInk << " against " << enabledInk;
    EXPECT_GT(disabledInk, background * 1.5) << disabledInk << " on " << background;
}

}  // namespace
}  // namespace tandra
