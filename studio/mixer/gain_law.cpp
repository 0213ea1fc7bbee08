#include "mixer/gain_law.h"

#include <algorithm>
#include <cmath>

namespace tandra {
namespace {

const QChar kMinus(0x2212);
const QChar kInfinity(0x221E);

QString oneDecimal(double value) {
    if (std::abs(value) < 0.05) {
        return QStringLiteral("0.0");
    }
    return QString::number(value, 'f', 1).replace(QLatin1Char('-'), kMinus);
}

}  // namespace

QJsonValue gainFromPosition(int position) {
    if (position <= 0) {
        return QJsonValue(QJsonValue::Null);
    }
    return 60.0 * std::log10(position / 1000.0);
}

int positionFromGain(const QJsonValue& gain) {
    if (!gain.isDouble()) {
        return 0;
    }
    const double position = std::round(1000.0 * std::pow(10.0, gain.toDouble() / 60.0));
    if (!(position >= 1.0)) {
        return 0;
    }
    return static_cast<int>(std::min(position, 1000.0));
}

double amplitudeFromGain(const QJsonValue& gain) {
    if (!gain.isDouble()) {
        return 0.0;
    }
    return std::clamp(std::pow(10.0, gain.toDouble() / 20.0), 0.0, 1.0);
}

QString percentText(const QJsonValue& gain) {
    return QStringLiteral("%1%").arg(static_cast<int>(std::round(positionFromGain(gain) / 10.0)));
}

QString decibelText(const QJsonValue& gain) {
    if (!gain.isDouble()) {
        return QStringLiteral("-") + kInfinity + QStringLiteral(" dB");
    }
    return QStringLiteral("%1 dB").arg(oneDecimal(gain.toDouble()));
}

QString peakText(double db) {
    if (!(db > -60.0)) {
        return QString(kMinus) + kInfinity;
    }
    return oneDecimal(db);
}

}  // namespace tandra
