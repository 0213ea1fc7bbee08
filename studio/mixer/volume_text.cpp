#include "mixer/volume_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "mixer/gain_law.h"

namespace tandra {
namespace {

constexpr double kQuietestTypedDb = -96.0;

}  // namespace

bool parseVolumeText(const QString& text, QJsonValue& gain) {
    QString compact;
    for (const QChar c : text) {
        if (!c.isSpace()) {
            compact += c;
        }
    }
    compact.replace(QChar(0x2212), QLatin1Char('-'));
    compact.replace(QLatin1Char(','), QLatin1Char('.'));
    compact = compact.toLower();
    if (compact.endsWith(QStringLiteral("db"))) {
        compact.chop(2);
    }
    if (compact == QStringLiteral("-inf") || compact == QStringLiteral("-") + QChar(0x221E)) {
        gain = QJsonValue(QJsonValue::Null);
        return true;
    }
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d+(?:\\.\\d*)?|\\.\\d+)(%?)$"));
    const QRegularExpressionMatch match = number.match(compact);
    if (!match.hasMatch()) {
        return false;
    }
    const double magnitude = match.captured(2).toDouble();
    const bool negative = match.captured(1) == QStringLiteral("-");
    int position = 0;
    if (!match.captured(3).isEmpty()) {
        if (negative || magnitude > 100.0) {
            return false;
        }
        position = static_cast<int>(std::lround(magnitude * 10.0));
    } else {
        const double db = negative ? -magnitude : magnitude;
        // Below the quietest level a typed gain means anything, silence is meant.
        position = db < kQuietestTypedDb ? 0 : positionFromGain(QJsonValue(std::min(db, 0.0)));
    }
    gain = gainFromPosition(position);
    return true;
}

}  // namespace tandra
