#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "theme/colour/colour.h"

namespace tandra::colour {
namespace {

QString hex(const QColor& colour) {
    return colour.name(QColor::HexRgb).toUpper();
}

TEST(ColourContrast, TheRatiosOfOpaqueAndTranslucentPairs) {
    struct Case {
        QColor text;
        QColor background;
        double ratio;
        double tolerance;
    };
    const Case cases[] = {
        {Qt::white, Qt::black, 21.0, 0.0},
        {Qt::black, Qt::white, 21.0, 0.0},
        {QColor("#336699"), QColor("#336699"), 1.0, 0.0},
        {QColor("#767676"), Qt::white, 4.54, 0.005},
        // A half-white background is mid grey over black.
        {Qt::white, QColor::fromRgbF(1, 1, 1, 0.5), 3.98, 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.text).toStdString() + " on " + c.background.name(QColor::HexArgb).toStdString());
        if (c.tolerance == 0)
            EXPECT_DOUBLE_EQ(contrastRatio(c.text, c.background), c.ratio);
        else
            EXPECT_NEAR(contrastRatio(c.text, c.background), c.ratio, c.tolerance);
    }
    EXPECT_NEAR(luminance(over(QColor::fromRgbF(1, 1, 1, 0.5), Qt::black)), 0.2140, 0.0005);
    EXPECT_DOUBLE_EQ(luminance(QColor(255, 255, 255, 0)), 1.0);
    EXPECT_DOUBLE_EQ(luminance(QColor(0, 0, 0, 10)), 0.0);
}

TEST(ColourCompositing, AlphaOfTheResultFollowsSourceOver) {
    EXPECT_EQ(over(QColor(10, 20, 30, 0), QColor(200, 100, 50, 0)).rgba(), qRgba(0, 0, 0, 0));
    const QColor halfOverNothing = over(QColor(10, 200, 30, 128), QColor(90, 90, 90, 0));
    EXPECT_EQ(halfOverNothing.red(), 10);
    EXPECT_EQ(halfOverNothing.green(), 200);
    EXPECT_EQ(halfOverNothing.blue(), 30);
    EXPECT_NEAR(halfOverNothing.alphaF(), 128 / 255.0, 1e-6);
    for (const QColor& top : {QColor(1, 2, 3, 0), QColor(250, 0, 9, 77), QColor(4, 5, 6)})
        EXPECT_EQ(over(top, QColor(40, 50, 60)).alpha(), 255);
    // Linear light outside the gamut clamps channel by channel.
    const QColor clamped = fromLinearRgb({1.5, -0.2, 0.5}, 1.0);
    EXPECT_EQ(clamped.rgba(), qRgba(255, 0, 188, 255));
}

TEST(ColourLab, WhiteAndRedAndBack) {
    const Lab white = toLab(Qt::white);
    EXPECT_NEAR(white.L, 100.0, 0.00002);
    EXPECT_NEAR(white.a, 0.0, 0.00002);
    EXPECT_NEAR(white.b, 0.0, 0.00002);
    const Lab red = toLab(QColor("#FF0000"));
    EXPECT_NEAR(red.L, 53.24, 0.005);
    EXPECT_NEAR(red.a, 80.09, 0.005);
    EXPECT_NEAR(red.b, 67.20, 0.005);
    EXPECT_EQ(hex(fromLab(white)), "#FFFFFF");
    EXPECT_EQ(hex(fromLab(red)), "#FF0000");
}

// The test data published with the CIEDE2000 formula (Sharma, Wu and Dalal, 2005).
TEST(ColourDifference, TheStandardTestPairs) {
    struct Pair {
        Lab first;
        Lab second;
        double difference;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
        {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
        {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, -1.1848, -84.8006}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, -0.9009, -85.5211}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, -1.0, 2.0}, {50.0, 0.0, 0.0}, 2.3669},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0009}, 7.1792},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0010}, 7.1792},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0011}, 7.2195},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0012}, 7.2195},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0009, -2.4900}, 4.8045},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0010, -2.4900}, 4.8045},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0011, -2.4900}, 4.7461},
        {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
        {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
        {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
        {{50.0, 2.5, 0.0}, {50.0, 3.1736, 0.5854}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 3.2972, 0.0}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 1.8634, 0.5757}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 3.2592, 0.3350}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
        {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    int row = 0;
    for (const Pair& p : pairs) {
        SCOPED_TRACE("pair " + std::to_string(++row));
        EXPECT_NEAR(deltaE2000(p.first, p.second), p.difference, 0.00005);
        EXPECT_NEAR(deltaE2000(p.second, p.first), p.difference, 0.00005);
    }
    EXPECT_DOUBLE_EQ(deltaE2000({40, 10, -20}, {40, 10, -20}), 0.0);
}

TEST(ColourVision, SimulatedPixelsAndPictures) {
    struct Case {
        Deficiency deficiency;
        QRgb red;
    };
    const Case cases[] = {{Deficiency::Protanopia, 0xFF6D5F00},
                          {Deficiency::Deuteranopia, 0xFFA39000},
                          {Deficiency::Tritanopia, 0xFFFF000F},
                          {Deficiency::Typical, 0xFFFF0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.deficiency));
        EXPECT_EQ(simulate(QRgb(0xFFFF0000), c.deficiency), c.red);
        EXPECT_EQ(simulate(QRgb(0xFFFFFFFF), c.deficiency), 0xFFFFFFFFu);
        EXPECT_EQ(simulate(QRgb(0xFF000000), c.deficiency), 0xFF000000u);
        EXPECT_EQ(qAlpha(simulate(QRgb(0x80336699), c.deficiency)), 0x80);
    }
    // A picture of another format is converted and every pixel simulated.
    QImage picture(3, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(255, 0, 0));
    simulate(picture, Deficiency::Protanopia);
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(picture.pixel(x, y), 0xFF6D5F00u);
    QImage none;
    simulate(none, Deficiency::Tritanopia);
    EXPECT_TRUE(none.isNull());
}

// OkLab's reference values for the sRGB primaries and white.
TEST(ColourOkLch, ReferenceColoursAndTheirWayBack) {
    struct Case {
        const char* colour;
        double lightness;
        double chroma;
        double hue;
    };
    const Case cases[] = {
        {"#FF0000", 0.62796, 0.25768, 29.234},
        {"#00FF00", 0.86644, 0.29483, 142.495},
        {"#0000FF", 0.45201, 0.31321, 264.052},
        {"#0A84FF", 0.6243, 0.2056, 255.49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        const OkLch lch = toOkLch(QColor(c.colour));
        EXPECT_NEAR(lch.lightness, c.lightness, 0.00005);
        EXPECT_NEAR(lch.chroma, c.chroma, 0.00005);
        EXPECT_NEAR(lch.hue, c.hue, 0.005);
        EXPECT_EQ(hex(fromOkLch(lch)), c.colour);
    }
    EXPECT_NEAR(toOkLch(QColor("#FF00FF")).chroma, 0.322, 0.0005);
    const OkLch black = toOkLch(Qt::black);
    EXPECT_DOUBLE_EQ(black.lightness, 0.0);
    EXPECT_DOUBLE_EQ(black.chroma, 0.0);
    for (const char* grey : {"#FFFFFF", "#808080", "#010101", "#636363"}) {
        SCOPED_TRACE(grey);
        const OkLch lch = toOkLch(QColor(grey));
        EXPECT_LT(lch.chroma, 0.0000001);
        EXPECT_EQ(hex(fromOkLch(lch)), grey);
    }
    EXPECT_NEAR(toOkLch(Qt::white).lightness, 1.0, 0.0000001);
}

TEST(ColourOkLch, EveryStepOfTheCubeComesBackUnchanged) {
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5) {
                const QColor colour(r == 255 ? 255 : r, g, b);
                ASSERT_EQ(fromOkLch(toOkLch(colour)).rgb(), colour.rgb()) << hex(colour).toStdString();
            }
    for (int v : {0, 254, 255})
        for (const QColor& c : {QColor(v, 0, 0), QColor(0, v, 0), QColor(0, 0, v), QColor(v, v, v)})
            ASSERT_EQ(fromOkLch(toOkLch(c)).rgb(), c.rgb()) << hex(c).toStdString();
}

TEST(ColourOkLch, TheGamutMappingReducesOnlyChroma) {
    struct Case {
        OkLch lch;
        const char* colour;
    };
    const Case cases[] = {
        {{1.2, 0.3, 120}, "#FFFFFF"},
        {{-0.3, 0.2, 40}, "#000000"},
        {{0.5, -0.1, 200}, "#636363"},
        {{0.5, 0.0, 10}, "#636363"},
        {{0.7, 0.4, 30}, "#FF6551"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        const QColor mapped = fromOkLch(c.lch);
        EXPECT_EQ(hex(mapped), c.colour);
        EXPECT_EQ(mapped.alpha(), 255);
    }
    const QColor turned = fromOkLch({0.6, 0.15, 30});
    EXPECT_EQ(fromOkLch({0.6, 0.15, 390}).rgb(), turned.rgb());
    EXPECT_EQ(fromOkLch({0.6, 0.15, -330}).rgb(), turned.rgb());
    // Far outside the gamut in every direction, the result stays displayable at its lightness.
    for (double hue = 0; hue < 360; hue += 15)
        for (double lightness : {0.1, 0.4, 0.7, 0.95}) {
            const OkLch far{lightness, 0.9, hue};
            const QColor mapped = fromOkLch(far);
            const OkLch back = toOkLch(mapped);
            EXPECT_NEAR(back.lightness, lightness, 0.01) << hue;
            EXPECT_LT(back.chroma, 0.9);
            EXPECT_TRUE(inGamut(linearRgb(mapped)));
        }
    // A translucent colour converts as if opaque.
    EXPECT_EQ(hex(fromOkLch(toOkLch(QColor(10, 132, 255, 40)))), "#0A84FF");
}

}  // namespace
}  // namespace tandra::colour
