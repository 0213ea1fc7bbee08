#include "automation/model/hotkey_text.h"

#include <QHash>
#include <QStringList>

namespace tandra {
namespace {

const QHash<QString, QString>& keyNames() {
    static const QHash<QString, QString> names{
        {QStringLiteral("Backtab"), QStringLiteral("Tab")},
        {QStringLiteral("Ins"), QStringLiteral("Insert")},
        {QStringLiteral("-"), QStringLiteral("Minus")},
        {QStringLiteral("="), QStringLiteral("Equal")},
        {QStringLiteral(","), QStringLiteral("Comma")},
        {QStringLiteral("."), QStringLiteral("Period")},
        {QStringLiteral("/"), QStringLiteral("Slash")},
        {QStringLiteral("Enter"), QStringLiteral("Return")}};
    return names;
}

// The renamed keys whose names Qt's portable reader does not know.
const QHash<QString, QString>& punctuationKeys() {
    static const QHash<QString, QString> keys{{QStringLiteral("Minus"), QStringLiteral("-")},
                                              {QStringLiteral("Equal"), QStringLiteral("=")},
                                              {QStringLiteral("Comma"), QStringLiteral(",")},
                                              {QStringLiteral("Period"), QStringLiteral(".")},
                                              {QStringLiteral("Slash"), QStringLiteral("/")}};
    return keys;
}

}  // namespace

QString hotkeyText(const QString& portableCombination) {
    if (portableCombination.isEmpty()) {
        return {};
    }
    QStringList parts = portableCombination.split(QLatin1Char('+'));
    const QString key = parts.takeLast();
    if (key.isEmpty()) {
        return portableCombination;
    }
    if (key == QLatin1String("Backtab") && !parts.contains(QLatin1String("Shift"))) {
        parts.append(QStringLiteral("Shift"));
    }
    QStringList text;
    for (const char* modifier : {"Ctrl", "Alt", "Shift", "Meta"}) {
        if (parts.contains(QLatin1String(modifier))) {
            text.append(QLatin1String(modifier));
        }
    }
    text.append(keyNames().value(key, key));
    return text.join(QLatin1Char('+'));
}

QString hotkeyPortableText(const QString& hotkey) {
    QStringList parts = hotkey.split(QLatin1Char('+'));
    const auto key = punctuationKeys().constFind(parts.last());
    if (key == punctuationKeys().cend()) {
        return hotkey;
    }
    parts.last() = key.value();
    return parts.join(QLatin1Char('+'));
}

}  // namespace tandra
