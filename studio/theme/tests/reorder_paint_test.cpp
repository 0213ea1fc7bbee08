// The marks of drag reordering, painted into a picture: where the grip's dots and the drop bar
// land, that a slot too small draws nothing, and that the painter is left as it was found.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "theme/reorder_paint.h"

namespace tandra {
namespace {

QImage blankPicture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool inked(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) > 100;
}

TEST(ReorderPaint, GripDotsStandInColumnsAlongTheLongerSide) {
    struct {
        QSize size;
        QList<QPoint> dots;  // centres of the dots at the corners
        QPoint between;
    } const cases[] = {
        {{12, 20}, {{4, 6}, {8, 6}, {4, 14}, {8, 14}}, {6, 10}},  // tall: two columns of three
        {{20, 12}, {{6, 4}, {14, 4}, {6, 8}, {14, 8}}, {10, 6}},  // wide: three columns of two
    };
    for (const auto& c : cases) {
        QImage image = blankPicture(c.size.width(), c.size.height());
        QPainter painter(&image);
        drawGripDots(painter, QRectF(QPointF(0, 0), c.size), Qt::black);
        painter.end();
        for (const QPoint& dot : c.dots) {
            EXPECT_TRUE(inked(image, dot.x(), dot.y())) << c.size.width() << " " << dot.x();
        }
        EXPECT_FALSE(inked(image, c.between.x(), c.between.y()));
    }
}

TEST(ReorderPaint, TheBarRunsAlongTheMiddleAndASlotTooSmallDrawsNothing) {
    QImage image = blankPicture(40, 8);
    QPainter painter(&image);
    painter.setBrush(Qt::red);
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawDropBar(painter, QRectF(0, 0, 40, 8), true, Qt::black);
    // The painter comes back as it was given.
    EXPECT_EQ(painter.brush().color(), QColor(Qt::red));
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    drawDropSlot(painter, QRectF(0, 0, 1, 8), true, Qt::black);
    painter.end();
    EXPECT_TRUE(inked(image, 20, 4));
    EXPECT_FALSE(inked(image, 20, 0));
    EXPECT_FALSE(inked(image, 20, 7));
    EXPECT_TRUE(inked(image, 3, 4)) << "the dot at the end";
    EXPECT_FALSE(inked(image, 0, 0)) << "the slot one pixel wide drew nothing";
}

}  // namespace
}  // namespace tandra
