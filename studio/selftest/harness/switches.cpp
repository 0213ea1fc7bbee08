#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

qsizetype firstAt(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == name) {
            return i;
        }
    }
    return -1;
}

}  // namespace

bool hasSwitch(const QStringList& arguments, const QString& name) {
    return firstAt(arguments, name) >= 0;
}

QString switchValue(const QStringList& arguments, const QString& name) {
    const qsizetype at = firstAt(arguments, name);
    if (at < 0 || at + 1 >= arguments.size()) {
        return {};
    }
    return arguments.at(at + 1);
}

int switchNumber(const QStringList& arguments, const QString& name) {
    return numberIn(switchValue(arguments, name));
}

int numberIn(const QString& text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

QString switchField(const QStringList& arguments, const QString& name, int field) {
    const QStringList fields = switchValue(arguments, name).split(QLatin1Char(':'));
    return field >= 0 && field < fields.size() ? fields.at(field) : QString();
}

QSize switchSize(const QStringList& arguments, const QString& name) {
    const QStringList sides = switchValue(arguments, name).split(QLatin1Char('x'));
    if (sides.size() != 2 || numberIn(sides.at(0)) < 1 || numberIn(sides.at(1)) < 1) {
        return {};
    }
    return {numberIn(sides.at(0)), numberIn(sides.at(1))};
}

}  // namespace tandra::selftest
