#pragma once
// The small, stateless colour functions the theme engine and the widgets share: the sRGB
// transfer functions, linear light, relative luminance and contrast, source-over compositing,
// CIE Lab and the CIEDE2000 difference, the simulation of colour-vision deficiencies, and the
// OkLch space every derived colour is computed in, with the gamut mapping back to sRGB.

#include <QColor>
#include <QImage>
#include <QRgb>

namespace tandra::colour {

// Linear-light sRGB; values outside 0 to 1 stand for colours outside the gamut.
struct LinearRgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// CIE 1976 L*a*b* relative to the D65 white; L from 0 (black) to 100 (white).
struct Lab {
    double L = 0;
    double a = 0;
    double b = 0;
};

// The polar form of OkLab: lightness 0 to 1, chroma from the grey axis, hue in degrees.
struct OkLch {
    double lightness = 0;
    double chroma = 0;
    double hue = 0;
};

enum class Deficiency { Typical = 0, Protanopia = 1, Deuteranopia = 2, Tritanopia = 3 };

double toLinear(double x);
double fromLinear(double x);
LinearRgb linearRgb(const QColor& colour);
// Clamped, encoded and rebuilt with 8 bits per channel.
QColor fromLinearRgb(const LinearRgb& linear, double alpha);

// 0 (black) to 1 (white); alpha plays no part.
double luminance(const QColor& colour);
// From 1 to 21. A translucent background is judged over black, a translucent text over the
// background.
double contrastRatio(const QColor& text, const QColor& background);
// `top` composited over `bottom` on the encoded channels, at full channel precision.
QColor over(const QColor& top, const QColor& bottom);

Lab toLab(const QColor& colour);
QColor fromLab(const Lab& lab);
double deltaE2000(const Lab& first, const Lab& second);

QRgb simulate(QRgb pixel, Deficiency deficiency);
void simulate(QImage& picture, Deficiency deficiency);

OkLch toOkLch(const QColor& colour);
// The displayable opaque colour of that lightness and hue whose chroma comes closest to the
// asked one without passing it.
QColor fromOkLch(const OkLch& lch);
LinearRgb okLabToLinear(double lightness, double a, double b);
bool inGamut(const LinearRgb& linear);

// A dark tint of the background's hue when it reads better on it than white, else white.
QColor readableTextOn(const QColor& background);

}  // namespace tandra::colour
