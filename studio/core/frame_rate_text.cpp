#include "core/frame_rate_text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tandra {

QString formatFrameRate(double num, double den) {
    // 48000/2002 reads as 24000/1001 does.
    if (num >= 1 && den >= 1 && num == std::floor(num) && den == std::floor(den) &&
        num <= 2147483647.0 && den <= 2147483647.0) {
        const CanvasRate reduced = reduceFrameRate({qint32(num), qint32(den)});
        num = reduced.num;
        den = reduced.den;
    }
    const double rate = num / (den > 0 ? den : 1);
    if (rate == std::floor(rate)) {
        return QString::number(static_cast<qint64>(rate));
    }
    const int decimals = num == 24000 && den == 1001 ? 3 : 2;
    QString text = QString::number(rate, 'f', decimals);
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

CanvasRate reduceFrameRate(CanvasRate rate) {
    if (rate.num < 1 || rate.den < 1) {
        return rate;
    }
    const qint32 divisor = std::gcd(rate.num, rate.den);
    return {rate.num / divisor, rate.den / divisor};
}

bool dividesFrameRate(const CanvasRate& rate, const CanvasRate& main) {
    if (rate.num < 1 || rate.den < 1 || main.num < 1 || main.den < 1) {
        return false;
    }
    // main / rate = (main.num * rate.den) / (main.den * rate.num), a whole number of at least 1.
    const qint64 over = qint64(main.num) * rate.den;
    const qint64 under = qint64(main.den) * rate.num;
    return over >= under && over % under == 0;
}

QList<CanvasRate> verticalFrameRates(const CanvasRate& main) {
    QList<CanvasRate> candidates = {{24, 1}, {25, 1}, {30000, 1001}, {30, 1},
                                    {48, 1}, {50, 1}, {60000, 1001}, {60, 1}};
    candidates.append(main);
    if (main.den <= 1073741823) {
        candidates.append({main.num, main.den * 2});
    }
    for (const qint32 parts : {3, 4}) {
        if (main.den >= 1 && qint64(main.num) % (qint64(parts) * main.den) == 0) {
            candidates.append({main.num / parts, main.den});
        }
    }
    QList<CanvasRate> rates;
    for (const CanvasRate& candidate : candidates) {
        if (candidate.num < 1 || candidate.den < 1 || candidate.num < candidate.den ||
            qint64(candidate.num) > qint64(240) * candidate.den ||
            !dividesFrameRate(candidate, main)) {
            continue;
        }
        const CanvasRate reduced = reduceFrameRate(candidate);
        const bool listed = std::any_of(rates.begin(), rates.end(),
                                        [&](const CanvasRate& r) { return r.sameAs(reduced); });
        if (!listed) {
            rates.append(reduced);
        }
    }
    std::sort(rates.begin(), rates.end(), [](const CanvasRate& a, const CanvasRate& b) {
        return qint64(a.num) * b.den > qint64(b.num) * a.den;
    });
    return rates;
}

}  // namespace tandra
