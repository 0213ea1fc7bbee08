#include "core/frame_rate_text.h"

#include <cmath>

namespace tandra {

QString formatFrameRate(double num, double den) {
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

}  // namespace tandra
