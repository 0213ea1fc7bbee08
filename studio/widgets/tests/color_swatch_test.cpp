// The colour swatch: what a pointer on it asks of its owner, its tips and its painting.

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "testing/qt_eventually.h"
#include "widgets/color_swatch.h"

namespace tandra {
namespace {

// The swatch in a window of its own, with the pointer over it (hover flags set).
struct Shown {
    explicit Shown(const QColor& color, bool removable) : swatch(color, removable) {
        swatch.show();
        EXPECT_TRUE(testing_support::exposed(&swatch));
        QTest::mouseMove(&swatch, QPoint(8, 15));
        QEnterEvent enter(QPointF(8, 15), QPointF(8, 15), swatch.mapToGlobal(QPointF(8, 15)));
        QApplication::sendEvent(&swatch, &enter);
    }
    void moveTo(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, swatch.mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&swatch, &move);
    }
    ColorSwatch swatch;
};

TEST(ColorSwatch, IsRoundAndNamedByItsColour) {
    ColorSwatch swatch(Qt::red, false);
    EXPECT_EQ(swatch.size(), QSize(26, 26));
    EXPECT_EQ(swatch.accessibleName(), "Color #ff0000");
    EXPECT_EQ(swatch.toolTip(), "Change the color");
    EXPECT_EQ(swatch.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(ColorSwatch(Qt::red, true).toolTip(),
              QString::fromUtf8("Change this color · × removes it"));
}

TEST(ColorSwatch, AFixedSwatchOnlyAsksForAChange) {
    Shown shown(Qt::blue, false);
    QSignalSpy change(&shown.swatch, &ColorSwatch::changeRequested);
    QSignalSpy remove(&shown.swatch, &ColorSwatch::removeRequested);
    QSignalSpy clicked(&shown.swatch, &QToolButton::clicked);
    QTest::mouseClick(&shown.swatch, Qt::LeftButton, {}, QPoint(18, 6));
    emit shown.swatch.customContextMenuRequested(QPoint(10, 10));
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(remove.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
}

TEST(ColorSwatch, TheBadgeAsksForRemovalAndTheCircleForAChange) {
    Shown shown(Qt::blue, true);
    QSignalSpy change(&shown.swatch, &ColorSwatch::changeRequested);
    QSignalSpy remove(&shown.swatch, &ColorSwatch::removeRequested);
    // Two pixels beyond the badge still hits it.
    QTest::mouseClick(&shown.swatch, Qt::LeftButton, {}, QPoint(10, 1));
    EXPECT_EQ(remove.count(), 1);
    EXPECT_EQ(change.count(), 0);
    QTest::mouseClick(&shown.swatch, Qt::LeftButton, {}, QPoint(8, 18));
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(remove.count(), 1);
    emit shown.swatch.customContextMenuRequested(QPoint(8, 18));
    EXPECT_EQ(remove.count(), 2);
}

TEST(ColorSwatch, AReleaseOutsideAsksNothing) {
    Shown shown(Qt::blue, true);
    QSignalSpy change(&shown.swatch, &ColorSwatch::changeRequested);
    QSignalSpy remove(&shown.swatch, &ColorSwatch::removeRequested);
    QTest::mousePress(&shown.swatch, Qt::LeftButton, {}, QPoint(8, 18));
    QTest::mouseRelease(&shown.swatch, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(change.count() + remove.count(), 0);
}

TEST(ColorSwatch, TheTipFollowsTheBadge) {
    Shown shown(Qt::blue, true);
    shown.moveTo(QPoint(18, 6));
    EXPECT_EQ(shown.swatch.toolTip(), "Remove this color");
    shown.swatch.setToolTip("the owner's hint");
    shown.moveTo(QPoint(17, 7));
    EXPECT_EQ(shown.swatch.toolTip(), "the owner's hint");
    shown.moveTo(QPoint(5, 20));
    EXPECT_EQ(shown.swatch.toolTip(), QString::fromUtf8("Change this color · × removes it"));
}

QImage painted(ColorSwatch& swatch) {
    QImage image(swatch.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    swatch.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST(ColorSwatch, OnlyATranslucentColourShowsTheCheckerboard) {
    ColorSwatch opaque(QColor(10, 200, 30), false);
    ColorSwatch clear(QColor(10, 200, 30, 0), false);
    const QImage solid = painted(opaque);
    const QImage checked = painted(clear);
    // In the circle's middle rows a grey square starts 10 pixels in and a white one 15 in.
    const QPoint grey(11, 15);
    const QPoint white(16, 15);
    EXPECT_EQ(solid.pixelColor(white), QColor(10, 200, 30));
    EXPECT_EQ(checked.pixelColor(white), QColor(Qt::white));
    EXPECT_EQ(checked.pixelColor(grey), QColor(200, 200, 200));
}

}  // namespace
}  // namespace tandra
