#include "theme/colour/colour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tandra::colour {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteZ = 1.08883;
constexpr double kEpsilon = 0.008856451679035631;  // (6/29)^3
constexpr double kSlope = 0.12841854934601665;     // 3 (6/29)^2
constexpr double kOffset = 0.13793103448275862;    // 4/29
constexpr double kDelta = 0.20689655172413793;     // 6/29

using Matrix = std::array<std::array<double, 3>, 3>;

constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};
constexpr Matrix kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

const Matrix& matrixOf(Deficiency deficiency) {
    switch (deficiency) {
    case Deficiency::Protanopia:
        return kProtanopia;
    case Deficiency::Deuteranopia:
        return kDeuteranopia;
    case Deficiency::Tritanopia:
        return kTritanopia;
    case Deficiency::Typical:
        break;
    }
    return kIdentity;
}

struct Tables {
    std::array<double, 256> toLinear{};
    std::array<unsigned char, 4096> toCode{};
};

const Tables& tables() {
    static const Tables built = [] {
        Tables t;
        for (int i = 0; i < 256; ++i)
            t.toLinear[static_cast<std::size_t>(i)] = colour::toLinear(i / 255.0);
        for (int j = 0; j < 4096; ++j)
            t.toCode[static_cast<std::size_t>(j)] =
                static_cast<unsigned char>(std::round(colour::fromLinear(j / 4095.0) * 255.0));
        return t;
    }();
    return built;
}

double labF(double t) {
    return t > kEpsilon ? std::cbrt(t) : t / kSlope + kOffset;
}

double labInverse(double t) {
    return t > kDelta ? t * t * t : (t - kOffset) * kSlope;
}

double degrees(double radians) {
    return radians * 180.0 / kPi;
}

double radians(double degrees) {
    return degrees * kPi / 180.0;
}

double fraction(float channel) {
    return static_cast<double>(channel);
}

}  // namespace

double toLinear(double x) {
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

double fromLinear(double x) {
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 0.4166666666666667) - 0.055;
}

LinearRgb linearRgb(const QColor& colour) {
    const QColor rgb = colour.isValid() ? colour.toRgb() : QColor(0, 0, 0);
    return {toLinear(fraction(rgb.redF())), toLinear(fraction(rgb.greenF())),
            toLinear(fraction(rgb.blueF()))};
}

QColor fromLinearRgb(const LinearRgb& linear, double alpha) {
    const auto encode = [](double value) {
        return static_cast<float>(std::clamp(fromLinear(std::clamp(value, 0.0, 1.0)), 0.0, 1.0));
    };
    QColor wide;
    wide.setRgbF(encode(linear.r), encode(linear.g), encode(linear.b),
                 static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return QColor(wide.red(), wide.green(), wide.blue(), wide.alpha());
}

double luminance(const QColor& colour) {
    const LinearRgb l = linearRgb(colour);
    return 0.2126 * l.r + 0.7152 * l.g + 0.0722 * l.b;
}

double contrastRatio(const QColor& text, const QColor& background) {
    QColor back = background.toRgb();
    if (back.alpha() != 255)
        back = over(back, QColor(0, 0, 0));
    QColor front = text.toRgb();
    if (front.alpha() != 255)
        front = over(front, back);
    const double l1 = luminance(front);
    const double l2 = luminance(back);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

QColor over(const QColor& top, const QColor& bottom) {
    const QColor p = top.toRgb();
    const QColor q = bottom.toRgb();
    const double ap = fraction(p.alphaF());
    const double aq = fraction(q.alphaF());
    const double alpha = ap + aq * (1.0 - ap);
    if (alpha <= 0)
        return QColor(0, 0, 0, 0);
    const auto mix = [&](double pc, double qc) {
        return static_cast<float>((pc * ap + qc * aq * (1.0 - ap)) / alpha);
    };
    QColor result;
    result.setRgbF(mix(fraction(p.redF()), fraction(q.redF())),
                   mix(fraction(p.greenF()), fraction(q.greenF())),
                   mix(fraction(p.blueF()), fraction(q.blueF())), static_cast<float>(alpha));
    return result;
}

Lab toLab(const QColor& colour) {
    const LinearRgb l = linearRgb(colour);
    const double x = (0.4124564 * l.r + 0.3575761 * l.g + 0.1804375 * l.b) / kWhiteX;
    const double y = 0.2126729 * l.r + 0.7151522 * l.g + 0.072175 * l.b;
    const double z = (0.0193339 * l.r + 0.119192 * l.g + 0.9503041 * l.b) / kWhiteZ;
    const double fx = labF(x);
    const double fy = labF(y);
    const double fz = labF(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

QColor fromLab(const Lab& lab) {
    const double fy = (lab.L + 16.0) / 116.0;
    const double fx = fy + lab.a / 500.0;
    const double fz = fy - lab.b / 200.0;
    const double x = labInverse(fx) * kWhiteX;
    const double y = labInverse(fy);
    const double z = labInverse(fz) * kWhiteZ;
    return fromLinearRgb({3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
                          -0.969266 * x + 1.8760108 * y + 0.041556 * z,
                          0.0556434 * x - 0.2040259 * y + 1.0572252 * z},
                         1.0);
}

double deltaE2000(const Lab& first, const Lab& second) {
    const double pow25 = std::pow(25.0, 7.0);
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double meanC = (c1 + c2) / 2.0;
    const double meanC7 = std::pow(meanC, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + pow25)));
    const double a1 = first.a * (1.0 + g);
    const double a2 = second.a * (1.0 + g);
    const double c1p = std::hypot(a1, first.b);
    const double c2p = std::hypot(a2, second.b);
    const auto hueOf = [](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360.0 : h;
    };
    const double h1 = hueOf(first.b, a1);
    const double h2 = hueOf(second.b, a2);

    const double deltaL = second.L - first.L;
    const double deltaC = c2p - c1p;
    double deltaHue = 0;
    double meanHue = h1 + h2;
    if (c1p * c2p != 0) {
        deltaHue = h2 - h1;
        if (deltaHue > 180)
            deltaHue -= 360;
        else if (deltaHue < -180)
            deltaHue += 360;
        if (std::abs(h1 - h2) <= 180)
            meanHue = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360)
            meanHue = (h1 + h2 + 360) / 2.0;
        else
            meanHue = (h1 + h2 - 360) / 2.0;
    }
    const double deltaH = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(deltaHue / 2.0));

    const double meanL = (first.L + second.L) / 2.0;
    const double meanCp = (c1p + c2p) / 2.0;
    const double t = 1.0 - 0.17 * std::cos(radians(meanHue - 30)) +
                     0.24 * std::cos(radians(2 * meanHue)) +
                     0.32 * std::cos(radians(3 * meanHue + 6)) -
                     0.20 * std::cos(radians(4 * meanHue - 63));
    const double lOffset = (meanL - 50) * (meanL - 50);
    const double sl = 1.0 + 0.015 * lOffset / std::sqrt(20.0 + lOffset);
    const double sc = 1.0 + 0.045 * meanCp;
    const double sh = 1.0 + 0.015 * meanCp * t;
    const double theta = 30.0 * std::exp(-std::pow((meanHue - 275.0) / 25.0, 2.0));
    const double meanCp7 = std::pow(meanCp, 7.0);
    const double rt = -std::sin(radians(2 * theta)) * 2.0 * std::sqrt(meanCp7 / (meanCp7 + pow25));
    const double l = deltaL / sl;
    const double c = deltaC / sc;
    const double h = deltaH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

QRgb simulate(QRgb pixel, Deficiency deficiency) {
    if (deficiency == Deficiency::Typical)
        return pixel;
    const Tables& t = tables();
    const std::array<double, 3> in{t.toLinear[static_cast<std::size_t>(qRed(pixel))],
                                   t.toLinear[static_cast<std::size_t>(qGreen(pixel))],
                                   t.toLinear[static_cast<std::size_t>(qBlue(pixel))]};
    const Matrix& m = matrixOf(deficiency);
    std::array<unsigned, 3> out{};
    for (std::size_t row = 0; row < 3; ++row) {
        const double v =
            std::clamp(m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2], 0.0, 1.0);
        out[row] = t.toCode[static_cast<std::size_t>(std::round(v * 4095.0))];
    }
    return (static_cast<QRgb>(qAlpha(pixel)) << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

void simulate(QImage& picture, Deficiency deficiency) {
    if (deficiency == Deficiency::Typical || picture.isNull())
        return;
    if (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_RGB32)
        picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                    : QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = simulate(line[x], deficiency);
    }
}

OkLch toOkLch(const QColor& colour) {
    const LinearRgb c = linearRgb(colour);
    const double l = std::cbrt(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
    const double m = std::cbrt(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
    const double s = std::cbrt(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
    const double lightness = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double b = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    double hue = degrees(std::atan2(b, a));
    if (hue < 0)
        hue += 360.0;
    return {lightness, std::hypot(a, b), hue};
}

LinearRgb okLabToLinear(double lightness, double a, double b) {
    const double lp = lightness + 0.3963377774 * a + 0.2158037573 * b;
    const double mp = lightness - 0.1055613458 * a - 0.0638541728 * b;
    const double sp = lightness - 0.0894841775 * a - 1.2914855480 * b;
    const double l = lp * lp * lp;
    const double m = mp * mp * mp;
    const double s = sp * sp * sp;
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

bool inGamut(const LinearRgb& linear) {
    const auto inside = [](double v) { return v >= -0.000001 && v <= 1.000001; };
    return inside(linear.r) && inside(linear.g) && inside(linear.b);
}

QColor fromOkLch(const OkLch& lch) {
    const double lightness = std::clamp(lch.lightness, 0.0, 1.0);
    const double chroma = std::max(lch.chroma, 0.0);
    const double hue = radians(lch.hue);
    const double cosHue = std::cos(hue);
    const double sinHue = std::sin(hue);
    const auto at = [&](double c) { return okLabToLinear(lightness, c * cosHue, c * sinHue); };
    LinearRgb linear = at(chroma);
    if (!inGamut(linear)) {
        double lo = 0;
        double hi = chroma;
        for (int step = 0; step < 32; ++step) {
            const double mid = (hi + lo) * 0.5;
            if (inGamut(at(mid)))
                lo = mid;
            else
                hi = mid;
        }
        linear = at(lo);
    }
    return fromLinearRgb(linear, 1.0);
}

QColor readableTextOn(const QColor& background) {
    const OkLch back = toOkLch(background);
    const QColor tint = fromOkLch({0.19, std::min(0.04, back.chroma), back.hue});
    if (contrastRatio(tint, background) > contrastRatio(QColor(Qt::white), background))
        return tint;
    return QColor(Qt::white);
}

}  // namespace tandra::colour
