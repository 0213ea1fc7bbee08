#include "theme/engine/theme.h"

#include <QRegularExpression>

#include <cmath>

namespace tandra {
namespace {

double asDouble(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        bool read = false;
        const double number = value.toString().toDouble(&read);
        return read ? number : 0.0;
    }
    bool read = false;
    const double number = value.toDouble(&read);
    return read ? number : 0.0;
}

}  // namespace

QColor Theme::color(const QString& token) const {
    const auto found = tokens.constFind(token);
    if (found == tokens.cend())
        return QColor(0xFF, 0x00, 0xFF);
    if (found->typeId() == QMetaType::QColor)
        return found->value<QColor>();
    if (found->typeId() == QMetaType::QString)
        return QColor::fromString(found->toString());
    return QColor(0xFF, 0x00, 0xFF);
}

int Theme::number(const QString& token) const {
    const auto found = tokens.constFind(token);
    if (found == tokens.cend())
        return 0;
    const double x = asDouble(*found);
    return static_cast<int>(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

double Theme::numberF(const QString& token) const {
    const auto found = tokens.constFind(token);
    return found == tokens.cend() ? 0.0 : asDouble(*found);
}

QString Theme::string(const QString& token) const {
    const auto found = tokens.constFind(token);
    if (found == tokens.cend())
        return {};
    if (found->typeId() == QMetaType::QColor) {
        const QColor colour = found->value<QColor>();
        return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    }
    if (found->typeId() == QMetaType::Double)
        return QString::number(found->toDouble(), 'g', QLocale::FloatingPointShortest);
    return found->toString();
}

bool parseColor(const QString& text, QColor& out) {
    static const QRegularExpression hex(
        QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    static const QRegularExpression functional(QStringLiteral(
        R"(^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+)\s*)?\)$)"));
    const QString trimmed = text.trimmed();
    if (const QRegularExpressionMatch m = hex.match(trimmed); m.hasMatch()) {
        QString digits = m.captured(1);
        if (digits.size() == 3)
            digits = QStringLiteral("%1%1%2%2%3%3").arg(digits[0]).arg(digits[1]).arg(digits[2]);
        const uint rgb = digits.left(6).toUInt(nullptr, 16);
        const int alpha = digits.size() == 8 ? digits.mid(6).toInt(nullptr, 16) : 255;
        out = QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff), alpha);
        return true;
    }
    const QRegularExpressionMatch m = functional.match(trimmed);
    if (!m.hasMatch())
        return false;
    const auto number = [&m](int index, double absent) {
        if (!m.hasCaptured(index))
            return absent;
        bool read = false;
        const double value = m.captured(index).toDouble(&read);
        return read ? value : 0.0;
    };
    const double red = number(1, 0);
    const double green = number(2, 0);
    const double blue = number(3, 0);
    const double alpha = number(4, 1);
    if (red > 255 || green > 255 || blue > 255 || alpha > 1)
        return false;
    out = QColor(int(red), int(green), int(blue), int(std::round(alpha * 255)));
    return true;
}

}  // namespace tandra
