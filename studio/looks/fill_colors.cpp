#include "looks/fill_colors.h"

namespace tandra {

QString fillColorText(const QColor& colour) {
    const QString rgb = colour.name(QColor::HexRgb).mid(1).toLower();
    if (colour.alpha() == 255) {
        return QLatin1Char('#') + rgb;
    }
    return QStringLiteral("#%1%2").arg(rgb).arg(colour.alpha(), 2, 16, QLatin1Char('0'));
}

QColor fillColorFromText(const QString& text) {
    QString rest = text.trimmed();
    if (rest.startsWith(QLatin1Char('#'))) {
        rest.remove(0, 1);
    }
    if (rest.size() == 8) {
        bool ok[4] = {false, false, false, false};
        const int r = rest.mid(0, 2).toInt(&ok[0], 16);
        const int g = rest.mid(2, 2).toInt(&ok[1], 16);
        const int b = rest.mid(4, 2).toInt(&ok[2], 16);
        const int a = rest.mid(6, 2).toInt(&ok[3], 16);
        if (ok[0] && ok[1] && ok[2] && ok[3]) {
            return QColor(r, g, b, a);
        }
        return {};
    }
    return QColor::fromString(QLatin1Char('#') + rest);
}

}  // namespace tandra
