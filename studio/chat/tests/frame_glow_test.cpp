// The light around framed messages: blurred rounded masks (cached per size), the halo drawn
// outside the frame, and shadows painted last to first.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QImage>
#include <QJsonDocument>
#include <QPainter>

#include "chat/rows/frame_effect.h"
#include "chat/rows/frame_glow.h"

namespace tandra::chat {
namespace {

QImage paintedFrame(const char* effectJson, qint64 elapsedMs, bool* moving = nullptr) {
    const QJsonObject effect = QJsonDocument::fromJson(effectJson).object();
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const bool moves = paintFrameEffect(&painter, QRectF(40, 30, 120, 40), effect, 1, elapsedMs);
    painter.end();
    if (moving) {
        *moving = moves;
    }
    return image;
}

TEST(FrameGlow, MasksBlurTheRoundedShapeAndAreKept) {
    const QImage sharp = roundedShadowMask(QSizeF(40, 20), 4, 0, 0);
    ASSERT_EQ(sharp.size(), QSize(40, 20));
    EXPECT_EQ(sharp.constScanLine(10)[20], 255);
    const QImage soft = roundedShadowMask(QSizeF(40, 20), 4, 3, 8);
    ASSERT_EQ(soft.size(), QSize(56, 36));
    EXPECT_GT(soft.constScanLine(18)[4], 0) << "the blur reaches into the padding";
    EXPECT_LT(soft.constScanLine(18)[4], soft.constScanLine(18)[28]);
    EXPECT_EQ(roundedShadowMask(QSizeF(40, 20), 4, 3, 8).constBits(), soft.constBits()) << "made once per size";
    std::vector<float> plane = {0, 0, 1, 0, 0};
    boxBlurGauss(plane.data(), 5, 1, 0.2);
    EXPECT_EQ(plane[2], 1.0f) << "below 0.3 nothing changes";
}

TEST(FrameGlow, AHaloGlowsOutsideTheFrameAndPulses) {
    const char* withHalo = R"({"kind":"frame","radius":8,"pad":2,"stops":[[255,0,0,255],[255,0,0,255]],
        "halo":{"blur":[4,8],"opacity":[0.4,1],"pulse_ms":2000,"stops":[[0,255,0,255]]}})";
    bool moving = false;
    const QImage still = paintedFrame(withHalo, 0, &moving);
    EXPECT_TRUE(moving) << "a halo pulses";
    const QImage bright = paintedFrame(withHalo, 500);
    EXPECT_GT(qGreen(bright.pixel(100, 24)), 0) << "green light above the frame";
    EXPECT_NE(qGreen(bright.pixel(100, 24)), qGreen(still.pixel(100, 24))) << "the pulse changes it";
    EXPECT_EQ(qRed(bright.pixel(100, 31)), 255) << "the ring itself on top";
    const QImage plain = paintedFrame(R"({"kind":"frame","stops":[[255,0,0,255]]})", 0, &moving);
    EXPECT_FALSE(moving);
    EXPECT_EQ(qAlpha(plain.pixel(100, 24)), 0);
}

TEST(FrameGlow, TheFirstShadowEndsOnTop) {
    const QImage image = paintedFrame(R"({"kind":"frame","stops":[[0,0,0,255]],
        "shadows":[{"blur":8,"color":[0,0,255,255]},{"blur":8,"color":[255,255,0,255]}]})", 0);
    const QRgb around = image.pixel(100, 27);
    EXPECT_GT(qBlue(around), qRed(around)) << "the first shadow is painted last";
}

}  // namespace
}  // namespace tandra::chat
