// The pairing QR view painted into an image and read back pixel by pixel: a known matrix gives
// its dark modules where they belong and nothing else, any malformed matrix a white square only,
// and a view wider than high centres its square.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cmath>

#include "settings/qr_code_view.h"

namespace tandra {
namespace {

QImage paintedView(QrCodeView& view, QSize size) {
    view.resize(size);
    // A colour that no module paints shows what the view left alone.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// A 21 by 21 matrix with the three finder squares of a real code and a checker in between, so
// that rows, columns and their order all show.
QString knownMatrix() {
    QString modules;
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 21; ++c) {
            const auto finder = [](int y, int x) {
                if (y < 0 || y > 6 || x < 0 || x > 6) {
                    return -1;
                }
                const int ring = std::min({y, x, 6 - y, 6 - x});
                return ring == 1 ? 0 : 1;
            };
            int dark = finder(r, c);
            if (dark < 0) {
                dark = finder(r, c - 14);
            }
            if (dark < 0) {
                dark = finder(r - 14, c);
            }
            if (dark < 0) {
                dark = (r * 3 + c) % 5 == 0 ? 1 : 0;
            }
            modules += dark ? QLatin1Char('1') : QLatin1Char('0');
        }
    }
    return modules;
}

TEST(QrCodeView, PaintsEveryModuleOfAKnownMatrixWhereItBelongs) {
    QrCodeView view;
    const QString modules = knownMatrix();
    view.setModules(21, modules);
    const QImage image = paintedView(view, QSize(180, 180));
    const double m = 180.0 / 29;
    int checked = 0;
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 21; ++c) {
            // The middle of each module's cell, away from the half-pixel overlap.
            const int x = int(std::floor((c + 4 + 0.5) * m));
            const int y = int(std::floor((r + 4 + 0.5) * m));
            const bool dark = modules.at(r * 21 + c) == QLatin1Char('1');
            ASSERT_EQ(image.pixelColor(x, y), dark ? QColor(Qt::black) : QColor(Qt::white))
                << "module row " << r << " column " << c;
            ++checked;
        }
    }
    // The quiet zone: four light modules on every side.
    for (int i = 0; i < 180; ++i) {
        for (const QPoint p : {QPoint(i, 1), QPoint(i, 178), QPoint(1, i), QPoint(178, i),
                               QPoint(i, int(4 * m) - 1), QPoint(int(4 * m) - 1, i)}) {
            ASSERT_EQ(image.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
        }
    }
    // The first module is dark: its corner sits at (4m, 4m).
    EXPECT_EQ(image.pixelColor(int(std::ceil(4 * m)), int(std::ceil(4 * m))), QColor(Qt::black));
}

TEST(QrCodeView, AMalformedMatrixPaintsTheWhiteSquareOnly) {
    const struct {
        int size;
        QString modules;
    } cases[] = {
        {0, QString()},
        {0, QStringLiteral("1")},
        {-3, QStringLiteral("111111111")},
        {3, QStringLiteral("11111111")},    // one short
        {3, QStringLiteral("1111111111")},  // one over
        {3, QStringLiteral("xX2#-o. *")},   // no "1": all light
    };
    for (const auto& c : cases) {
        QrCodeView view;
        view.setModules(c.size, c.modules);
        const QImage image = paintedView(view, QSize(60, 60));
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white))
                    << c.size << " \"" << c.modules.toStdString() << "\" at " << x << "," << y;
            }
        }
    }
}

TEST(QrCodeView, AWideViewCentresItsSquareAndLeavesTheSidesAlone) {
    QrCodeView view;
    view.setModules(1, QStringLiteral("1"));
    const QImage image = paintedView(view, QSize(190, 90));
    const QColor untouched(255, 0, 255);
    EXPECT_EQ(image.pixelColor(49, 45), untouched);
    EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(139, 89), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(140, 45), untouched);
    // One module in a 9-module square of 90 pixels: pixels 40 to 50 of the square.
    EXPECT_EQ(image.pixelColor(50 + 45, 45), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50 + 38, 45), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50 + 52, 45), QColor(Qt::white));
}

TEST(QrCodeView, HintsAtLeast200PixelsAndFourAModuleBeyond) {
    const struct {
        int size;
        int side;
    } cases[] = {{0, 200}, {21, 200}, {42, 200}, {43, 204}, {57, 260}};
    for (const auto& c : cases) {
        QrCodeView view;
        view.setModules(c.size, QString(c.size * c.size, QLatin1Char('0')));
        EXPECT_EQ(view.sizeHint(), QSize(c.side, c.side)) << c.size;
    }
    EXPECT_EQ(QrCodeView().accessibleName(), "Pairing QR code");
}

}  // namespace
}  // namespace tandra
