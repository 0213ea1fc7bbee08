// The colour-vision overlay over a widget of a known picture: each deficiency shows the picture
// through the colour functions' simulation, typical vision hides it and stops renewing, a mode it
// doesn't know shows the picture unchanged, and a resized widget is covered again on the next tick.

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include "testing/qt_eventually.h"
#include "theme/colour/colour.h"
#include "theme/studio/vision_overlay.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QRgb kLeft = qRgb(255, 0, 0);
const QRgb kRight = qRgb(0x33, 0x66, 0xCC);

// Red on the left half, a blue on the right.
class TwoColours : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), QColor::fromRgb(kLeft));
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), QColor::fromRgb(kRight));
    }
};

struct Stage {
    Stage() : source(&holder), overlay(&source, &holder) {
        holder.resize(300, 200);
        source.setGeometry(10, 20, 200, 100);
        holder.show();
    }
    QWidget holder;
    TwoColours source;
    VisionOverlay overlay;
};

TEST(VisionOverlay, EachDeficiencyShowsThePictureAsTheColourFunctionsSimulateIt) {
    Stage stage;
    EXPECT_FALSE(stage.overlay.isVisible());
    const struct {
        int mode;
        colour::Deficiency deficiency;
    } cases[] = {{1, colour::Deficiency::Protanopia},
                 {2, colour::Deficiency::Deuteranopia},
                 {3, colour::Deficiency::Tritanopia}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        stage.overlay.setMode(c.mode);
        EXPECT_TRUE(stage.overlay.isVisible());
        EXPECT_TRUE(stage.overlay.renewing());
        EXPECT_EQ(stage.overlay.geometry(), stage.source.geometry());
        const QImage& image = stage.overlay.image();
        ASSERT_FALSE(image.isNull());
        const QRgb left = colour::simulate(kLeft, c.deficiency);
        const QRgb right = colour::simulate(kRight, c.deficiency);
        EXPECT_NE(left, kLeft);
        EXPECT_EQ(image.pixel(5, 50) & 0xFFFFFFu, left & 0xFFFFFFu);
        EXPECT_EQ(image.pixel(image.width() - 5, 50) & 0xFFFFFFu, right & 0xFFFFFFu);
        // What the overlay paints is that picture.
        const QImage painted = stage.overlay.grab().toImage();
        EXPECT_EQ(painted.pixel(5, 50) & 0xFFFFFFu, left & 0xFFFFFFu);
    }

    stage.overlay.setMode(0);
    EXPECT_FALSE(stage.overlay.isVisible());
    EXPECT_FALSE(stage.overlay.renewing());
    stage.overlay.setMode(0);
    EXPECT_FALSE(stage.overlay.isVisible());

    // A mode no deficiency has: shown, the picture as it is.
    stage.overlay.setMode(7);
    EXPECT_TRUE(stage.overlay.isVisible());
    EXPECT_EQ(stage.overlay.image().pixel(5, 50) & 0xFFFFFFu, kLeft & 0xFFFFFFu);
}

TEST(VisionOverlay, AResizedWidgetIsCoveredAgainOnTheNextTick) {
    Stage stage;
    stage.overlay.setMode(2);
    stage.source.setGeometry(0, 0, 260, 180);
    EXPECT_TRUE(eventually([&] { return stage.overlay.geometry() == stage.source.geometry(); }));
    EXPECT_TRUE(eventually([&] { return stage.overlay.image().width() == 260 * stage.source.devicePixelRatio(); }));
}

}  // namespace
}  // namespace tandra
