#include "theme/theme_tokens.h"

#include <QColor>
#include <QJsonValue>

#include "theme/engine/theme_contract.h"

namespace tandra {

ThemeTokens& ThemeTokens::instance() {
    static ThemeTokens tokens;
    return tokens;
}

void ThemeTokens::setTheme(const Theme& theme) {
    theme_ = theme;
    ++revision_;
    emit changed();
}

QVariantMap ThemeTokens::tokens() const {
    QVariantMap map;
    for (const QString& name : themeContract()) {
        const auto found = theme_.tokens.constFind(name);
        if (found != theme_.tokens.cend()) {
            map.insert(name, *found);
        }
    }
    return map;
}

QJsonObject ThemeTokens::remoteState() const {
    QJsonObject tokens;
    const QVariantMap held = this->tokens();
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        const QVariant& value = it.value();
        if (value.typeId() == QMetaType::QColor) {
            tokens.insert(it.key(), QString::fromLatin1(tokenValueBytes(it.key(), value).toLower()));
        } else if (value.typeId() == QMetaType::QString) {
            tokens.insert(it.key(), value.toString());
        } else {
            bool number = false;
            const double read = value.toDouble(&number);
            tokens.insert(it.key(), number ? QJsonValue(read) : QJsonValue(value.toString()));
        }
    }
    return QJsonObject{{"id", theme_.id},
                       {"name", theme_.name},
                       {"appearance", theme_.appearance},
                       {"revision", revision_},
                       {"tokens", tokens}};
}

QByteArray tokenValueBytes(const QString&, const QVariant& value) {
    if (value.typeId() == QMetaType::QColor) {
        const QColor c = value.value<QColor>();
        return QStringLiteral("#%1%2%3%4")
            .arg(c.red(), 2, 16, QLatin1Char('0'))
            .arg(c.green(), 2, 16, QLatin1Char('0'))
            .arg(c.blue(), 2, 16, QLatin1Char('0'))
            .arg(c.alpha(), 2, 16, QLatin1Char('0'))
            .toUpper()
            .toLatin1();
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int) {
        return QString::number(value.toDouble(), 'g', 6).toLatin1();
    }
    return value.toString().toUtf8();
}

}  // namespace tandra
