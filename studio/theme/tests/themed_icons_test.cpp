// The manager's icons are drawn from the theme in effect at each paint: the mode's and state's
// token, the theme's stroke, an exact pixmap per size and scale; dots are centred circles; a label
// shown through showIcon is redrawn after every change, once per change.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmapCache>

#include "testing/qt_printers.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// True when some pixel of the picture has this colour's red, green and blue.
bool drawnIn(const QImage& picture, const QColor& colour) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            if (seen.alpha() > 200 && seen.rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

class ThemedIcons : public testing::Test {
  protected:
    void SetUp() override {
        ThemeManager& themes = ThemeManager::instance();
        themes.rescan();
        ASSERT_TRUE(themes.apply("studio-dark"));
        // Distinct colours so that each mode's token shows.
        themes.setColours({{"color.text.secondary", QColor("#102030")},
                           {"color.text", QColor("#405060")},
                           {"color.text.disabled", QColor("#708090")},
                           {"color.warning", QColor("#a0b0c0")},
                           {"color.accent.strong", QColor("#d0e0f0")}});
    }
    void TearDown() override { ThemeManager::instance().apply("studio-dark"); }
};

TEST_F(ThemedIcons, EachModeAndStateIsDrawnInItsToken) {
    const ThemeManager& themes = ThemeManager::instance();
    const QIcon plain = themes.icon("circle-alert");
    const QIcon tinted = themes.tintedIcon("circle-alert", "color.warning");
    const QIcon accent = themes.icon("circle-alert", true);
    const struct {
        const char* what;
        const QIcon& icon;
        QIcon::Mode mode;
        QIcon::State state;
        const char* token;
    } cases[] = {
        {"plain at rest", plain, QIcon::Normal, QIcon::Off, "color.text.secondary"},
        {"plain active", plain, QIcon::Active, QIcon::Off, "color.text"},
        {"plain on", plain, QIcon::Normal, QIcon::On, "color.text"},
        {"plain off", plain, QIcon::Disabled, QIcon::Off, "color.text.disabled"},
        {"tinted at rest", tinted, QIcon::Normal, QIcon::Off, "color.text.secondary"},
        {"tinted active", tinted, QIcon::Active, QIcon::Off, "color.text"},
        {"tinted on", tinted, QIcon::Normal, QIcon::On, "color.warning"},
        {"tinted off and on", tinted, QIcon::Disabled, QIcon::On, "color.text.disabled"},
        {"accent at rest", accent, QIcon::Normal, QIcon::Off, "color.accent.strong"},
        {"accent active", accent, QIcon::Active, QIcon::Off, "color.accent.strong"},
        {"accent off", accent, QIcon::Disabled, QIcon::Off, "color.text.disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage picture = c.icon.pixmap(QSize(32, 32), 1.0, c.mode, c.state).toImage();
        EXPECT_TRUE(drawnIn(picture, themes.color(c.token)));
    }
    EXPECT_TRUE(themes.icon("no-such-icon").isNull());
    EXPECT_TRUE(themes.tintedIcon("no-such-icon", "color.warning").isNull());
}

TEST_F(ThemedIcons, TheStrokeAndScaleMakePixmapsOfTheirOwn) {
    ThemeManager& themes = ThemeManager::instance();
    const QIcon icon = themes.icon("circle-alert");
    const QPixmap scaled = icon.pixmap(QSize(16, 16), 1.25);
    EXPECT_EQ(scaled.size(), QSize(20, 20));
    EXPECT_DOUBLE_EQ(scaled.devicePixelRatio(), 1.25);
    const QColor colour = themes.color("color.text.secondary");
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(
        QStringLiteral("tandra-icon:circle-alert:%1:1.75:16x16@1.25").arg(colour.rgba(), 8, 16, QLatin1Char('0')),
        &cached));

    // A thicker stroke inks more of the picture.
    const auto inked = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        return count;
    };
    const int thin = inked(icon.pixmap(QSize(48, 48)).toImage());
    Theme heavy = themes.current();
    heavy.tokens.insert("icon.stroke", 3.5);
    // While a theme is drawn off screen it is the one icons are drawn in.
    QImage heavyPicture;
    themes.renderInTheme(heavy, [&] {
        heavyPicture = icon.pixmap(QSize(48, 48)).toImage();
        return new QWidget;
    }, QSize(8, 8), 1.0);
    EXPECT_EQ(themes.current().numberF("icon.stroke"), 1.75) << "the rendering gave the theme back";
    EXPECT_GT(inked(heavyPicture), thin);
}

TEST_F(ThemedIcons, ADotIsACentredCircleHalfTheSmallerSideAcross) {
    const QIcon dot = ThemeManager::instance().dotIcon("color.warning");
    const QImage picture = dot.pixmap(QSize(10, 14)).toImage();
    ASSERT_EQ(picture.size(), QSize(10, 14));
    const QColor warning = ThemeManager::instance().color("color.warning");
    EXPECT_EQ(picture.pixelColor(5, 7).rgb(), warning.rgb());
    EXPECT_EQ(qAlpha(picture.pixel(5, 3)), 0) << "diameter 5 around (5, 7)";
    EXPECT_EQ(qAlpha(picture.pixel(1, 7)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
}

TEST_F(ThemedIcons, AShownIconFollowsTheThemeWithItsTurnAndOneHook) {
    ThemeManager& themes = ThemeManager::instance();
    QLabel label;
    // A picture that tells its turn: the icon's top half only.
    const QIcon icon = themes.tintedIcon("chevron-up", "color.warning");
    ThemeManager::showIcon(&label, icon, QSize(24, 24), QIcon::Normal, QIcon::On, 90);
    ThemeManager::showIcon(&label, icon, QSize(24, 24), QIcon::Normal, QIcon::On, 90);
    const QImage turned = label.pixmap().toImage();
    const QImage upright = icon.pixmap(QSize(24, 24), 1.0, QIcon::Normal, QIcon::On).toImage();
    EXPECT_EQ(turned, upright.transformed(QTransform().rotate(90), Qt::SmoothTransformation));
    EXPECT_TRUE(drawnIn(turned, themes.color("color.warning")));

    int repaints = 0;
    QObject::connect(&themes, &ThemeManager::themeChanged, &label, [&] { ++repaints; });
    themes.setColours({{"color.warning", QColor("#0f0f80")}});
    EXPECT_TRUE(drawnIn(label.pixmap().toImage(), QColor("#0f0f80")));
    EXPECT_EQ(repaints, 1);
}

}  // namespace
}  // namespace tandra
