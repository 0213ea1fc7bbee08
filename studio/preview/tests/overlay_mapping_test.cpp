// Where the canvas picture's pixels lie in the window's device pixels, for the overlay laid over
// the presented picture: a table of widget offsets, pixel ratios, canvas rectangles and picture
// sizes.

#include <gtest/gtest.h>

#include "preview/widget/preview_widget.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

TEST(OverlayMapping, PlacesTheCanvasPictureInDevicePixels) {
    const struct {
        const char* name;
        QPointF offset;
        double ratio;
        QRectF canvas;
        QSize pixels;
        QRectF canvasRect;
        bool aligned;
        QPoint origin;
        QRectF clipRect;
        bool exact;
        QPoint exactOrigin;
    } rows[] = {
        {"one to one",
         {10, 20},
         1.0,
         {16, 8, 320, 180},
         {320, 180},
         {26, 28, 320, 180},
         true,
         {26, 28},
         {26, 28, 320, 180},
         true,
         {26, 28}},
        {"a fractional canvas corner",
         {0, 0},
         1.0,
         {16.5, 8, 320, 180},
         {320, 180},
         {16.5, 8, 320, 180},
         true,
         {17, 8},
         {17, 8, 319.5, 180},
         true,
         {17, 8}},
        {"twice the pixels on the screen",
         {10, 20},
         2.0,
         {16, 8, 320, 180},
         {640, 360},
         {52, 56, 640, 360},
         true,
         {52, 56},
         {52, 56, 640, 360},
         false,
         {}},
        {"a picture drawn smaller than the canvas",
         {0, 0},
         1.0,
         {0, 0, 320, 180},
         {160, 90},
         {0, 0, 320, 180},
         false,
         {},
         {0, 0, 320, 180},
         false,
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const OverlayMapping m =
            PreviewWidget::overlayMapping(row.offset, row.ratio, row.canvas, row.pixels);
        EXPECT_EQ(m.canvasRect, row.canvasRect);
        EXPECT_EQ(m.aligned, row.aligned);
        EXPECT_EQ(m.origin, row.origin);
        EXPECT_EQ(m.clipRect, row.clipRect);
        EXPECT_EQ(m.exact, row.exact);
        EXPECT_EQ(m.exactOrigin, row.exactOrigin);
        // The picture's corners land on the canvas's corners, and back.
        const QPointF far(row.pixels.width(), row.pixels.height());
        EXPECT_EQ(m.toDevice.map(QPointF(0, 0)), row.canvasRect.topLeft());
        EXPECT_EQ(m.toDevice.map(far), row.canvasRect.bottomRight());
        EXPECT_EQ(m.fromDevice.map(row.canvasRect.bottomRight()), far);
    }
}

}  // namespace
}  // namespace tandra
