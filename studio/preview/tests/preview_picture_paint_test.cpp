// The compatible path's paint of the renderer's picture: it lands on whole device pixels at its
// own size (a plain copy, no filtering), a new picture repaints the canvas only, while a change
// of the state or of a source's size repaints the whole preview, and the canvas's edge, drawn
// once and blended back, stays where and as the canvas has it.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include "core/core_client.h"
#include "preview/presentation/frame_placement.h"
#include "preview/widget/preview_widget.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

TEST(FramePlacement, ThePictureLiesOnWholeDevicePixelsAtItsOwnSize) {
    const struct {
        const char* name;
        QRectF canvas;
        double ratio;
    } rows[] = {
        {"whole pixels", QRectF(16, 16, 640, 360), 1.0},
        {"a fractional canvas", QRectF(16.4, 20.75, 611.3, 343.86), 1.0},
        {"twice the pixels", QRectF(16.25, 30.5, 611.3, 343.86), 2.0},
        {"a quarter more", QRectF(17.3, 19.9, 500.2, 281.36), 1.25},
    };
    for (const auto& row : rows) {
        // The picture the widget asks of the renderer: the canvas's size in device pixels.
        const QSize pixels(static_cast<int>(std::lround(row.canvas.width() * row.ratio)),
                           static_cast<int>(std::lround(row.canvas.height() * row.ratio)));
        const QRectF placed = framePlacement(row.canvas, pixels, row.ratio);
        const QRectF device(placed.topLeft() * row.ratio, placed.size() * row.ratio);
        EXPECT_NEAR(device.width(), pixels.width(), 1e-9) << row.name;
        EXPECT_NEAR(device.height(), pixels.height(), 1e-9) << row.name;
        EXPECT_NEAR(device.left(), std::round(device.left()), 1e-9) << row.name;
        EXPECT_NEAR(device.top(), std::round(device.top()), 1e-9) << row.name;
        // Within half a device pixel of where the canvas lies.
        EXPECT_LE(std::abs(device.left() - row.canvas.left() * row.ratio), 0.5) << row.name;
        EXPECT_LE(std::abs(device.top() - row.canvas.top() * row.ratio), 0.5) << row.name;
    }
}

// The areas the preview's paints covered, from when it was last cleared.
struct PaintAreas : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

class PreviewPicturePaint : public testing::Test {
  protected:
    void SetUp() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        ids = testing_support::openTwoScenes(client);
    }

    // Waits until a paint came, then until the paints stop; what they covered.
    QRegion paintedAfter(const std::function<void()>& change) {
        areas.painted = QRegion();
        change();
        EXPECT_TRUE(testing_support::eventually([&] { return !areas.painted.isEmpty(); }));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return areas.painted;
    }

    QTemporaryDir settings;
    CoreClient client;
    testing_support::TwoScenes ids;
    PaintAreas areas;
};

TEST_F(PreviewPicturePaint, ANewPictureRepaintsTheCanvasAndAChangeTheWholePreview) {
    PreviewWidget preview(client);
    preview.resize(420, 300);
    preview.show();
    ASSERT_TRUE(testing_support::exposed(&preview));
    QCoreApplication::processEvents();
    preview.installEventFilter(&areas);
    const QRect whole = preview.rect();
    const QRect picture = preview.pictureArea();
    // The canvas and its edge, short of the widget's own margins and its status line.
    EXPECT_TRUE(picture.contains(preview.canvasRect().toAlignedRect()));
    EXPECT_NE(picture, whole);

    EXPECT_EQ(paintedAfter([&] { QMetaObject::invokeMethod(&preview, "onRendererFrame"); }),
              QRegion(picture));
    EXPECT_EQ(paintedAfter([&] { emit preview.liveSizesChanged(testing_support::redSource); }),
              QRegion(whole));
    EXPECT_EQ(
        paintedAfter([&] {
            ASSERT_TRUE(client.transact(
                "Scene", QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                                {"id", "0192f3a0-7a5e-7000-8000-00000000a003"},
                                                {"name", "Three"}}}));
        }),
        QRegion(whole));
    preview.removeEventFilter(&areas);
}

// The ring just outside the canvas as the preview draws it, beside the same line stroked over its
// backdrop (within blending's rounding): the edge follows the canvas's place and size, and the
// editing mark comes and goes.
TEST_F(PreviewPicturePaint, TheCanvasEdgeFollowsTheCanvasAndTheEditingMark) {
    PreviewWidget preview(client);
    preview.resize(420, 300);
    const auto colour = [](const char* token) {
        return ThemeManager::instance().color(QString::fromLatin1(token));
    };
    // The ring's pixels that differ from `expected`, or from the stroked line when none is given.
    const auto ringDiffers = [&](const QImage* given) {
        const QImage drawn = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRectF canvas = preview.canvasRect();
        QImage expected(drawn.size(), QImage::Format_RGB32);
        expected.fill(colour("color.preview.backdrop"));
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour("color.preview.canvas-edge"), 1));
        painter.drawRect(canvas.adjusted(-0.5, -0.5, 0.5, 0.5));
        painter.end();
        const QImage& against = given != nullptr ? *given : expected;
        const QRect inside = canvas.toAlignedRect();
        const QRect ring = inside.adjusted(-3, -3, 3, 3);
        int differing = 0;
        for (int y = ring.top(); y <= ring.bottom(); ++y) {
            for (int x = ring.left(); x <= ring.right(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = against.pixel(x, y);
                if (!inside.contains(x, y) &&
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))}) > 2) {
                    ++differing;
                }
            }
        }
        return std::pair{differing, drawn};
    };
    const auto [first, plain] = ringDiffers(nullptr);
    EXPECT_EQ(first, 0) << "as shown first";
    preview.resize(521, 400);
    EXPECT_EQ(ringDiffers(nullptr).first, 0) << "resized";
    const QImage resized = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    preview.setProperty("editing", true);
    // The mark goes round the whole canvas.
    EXPECT_GT(ringDiffers(&resized).first,
              2 * (preview.canvasRect().width() + preview.canvasRect().height()))
        << "marked as edited";
    preview.setProperty("editing", false);
    EXPECT_EQ(ringDiffers(nullptr).first, 0) << "no longer edited";
}

}  // namespace
}  // namespace tandra
