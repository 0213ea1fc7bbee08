// The preview's example widgets: a forced state reaches the style and changes the picture, the
// scroll bar's slider draws hovered, and the canvas example paints in the theme's preview colours.

#include <gtest/gtest.h>

#include <QImage>

#include "theme/studio/example_widgets.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

class ShownProbe : public ShownPushButton {
  public:
    using ShownPushButton::ShownPushButton;
    QStyleOptionButton option() const {
        QStyleOptionButton option;
        initStyleOption(&option);
        return option;
    }
};

TEST(ExampleWidgets, AForcedStateIsDrawn) {
    ShownProbe plain("Start");
    ShownProbe pressed("Start");
    pressed.forcedState = QStyle::State_Sunken | QStyle::State_MouseOver;
    plain.resize(120, 32);
    pressed.resize(120, 32);
    EXPECT_FALSE(plain.option().state.testFlag(QStyle::State_Sunken));
    EXPECT_TRUE(pressed.option().state.testFlag(QStyle::State_Sunken));
    EXPECT_TRUE(pressed.option().state.testFlag(QStyle::State_MouseOver));
    EXPECT_NE(plain.grab().toImage(), pressed.grab().toImage());
}

class HoveredProbe : public HoveredScrollBar {
  public:
    using HoveredScrollBar::HoveredScrollBar;
    QStyleOptionSlider option() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return option;
    }
};

TEST(ExampleWidgets, TheScrollBarsSliderIsAlwaysHovered) {
    HoveredProbe bar(Qt::Vertical);
    const QStyleOptionSlider option = bar.option();
    EXPECT_TRUE(option.state.testFlag(QStyle::State_MouseOver));
    EXPECT_EQ(option.activeSubControls, QStyle::SC_ScrollBarSlider);
}

TEST(ExampleWidgets, TheCanvasPaintsInThePreviewColours) {
    ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
    CanvasExample canvas;
    EXPECT_EQ(canvas.size(), QSize(212, 128));
    EXPECT_EQ(canvas.accessibleName(), "Canvas with a selected layer");
    const QImage picture = canvas.grab().toImage();
    const Theme& theme = ThemeManager::instance().current();
    EXPECT_EQ(picture.pixelColor(6, 64).rgb(), theme.color("color.preview.backdrop").rgb());
    // Inside the canvas, clear of its lines and the layer: the sky's gradient, blue above, warm below.
    const QColor high = picture.pixelColor(20, 16);
    const QColor low = picture.pixelColor(20, 112);
    EXPECT_GT(high.blue(), high.red());
    EXPECT_GT(low.red(), low.blue());
}

}  // namespace
}  // namespace tandra
