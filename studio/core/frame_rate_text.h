#pragma once
// A frame rate as people read it: whole rates as integers, 24000/1001 with three decimals,
// other rates with two, trailing zeros and a trailing point dropped.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace tandra {

// A canvas's frame rate as the canvas record holds it: a numerator over a denominator.
struct CanvasRate {
    qint32 num = 60;
    qint32 den = 1;
    // Equal when the cross products, worked out in 64 bits, are.
    bool sameAs(const CanvasRate& other) const {
        return qint64(num) * other.den == qint64(other.num) * den;
    }
};

QString formatFrameRate(double num, double den);
inline QString formatFrameRate(const CanvasRate& rate) {
    return formatFrameRate(rate.num, rate.den);
}
// Divided by the greatest common divisor; unchanged unless both parts are at least 1.
CanvasRate reduceFrameRate(CanvasRate rate);
// Whether `rate` runs a whole number of times into `main` (so a canvas drawn on the main
// canvas's clock can run at it).
bool dividesFrameRate(const CanvasRate& rate, const CanvasRate& main);
// The rates a vertical canvas may run at beside the main rate, reduced, each once, highest
// first: the standard rates, the main rate and its half, third and quarter, as far as the main
// rate divides into them and they lie within 1 to 240 frames a second.
QList<CanvasRate> verticalFrameRates(const CanvasRate& main);

// The same value and rules under the names the settings dialogs use.
using FrameRate = CanvasRate;
inline FrameRate normalizeRate(FrameRate rate) {
    return reduceFrameRate(rate);
}
inline bool isWholeFractionOf(const FrameRate& rate, const FrameRate& main) {
    return dividesFrameRate(rate, main);
}
inline QList<FrameRate> ratesBeside(const FrameRate& main) {
    return verticalFrameRates(main);
}

}  // namespace tandra
