#include "automation/model/value_summary.h"

#include <QCoreApplication>

namespace tandra {
namespace {

// Numbers are written with the C locale's digits and point, whatever the user's locale.
QString generalNumber(double value, int digits) { return QString::number(value, 'g', digits); }

QString operatorSymbol(const QString& op) {
    if (op == QLatin1String("add")) return QStringLiteral("+");
    if (op == QLatin1String("subtract")) return QStringLiteral("\u2212");
    if (op == QLatin1String("multiply")) return QStringLiteral("\u00d7");
    if (op == QLatin1String("divide")) return QStringLiteral("\u00f7");
    return {};
}

}  // namespace

QString valueSummary(const QJsonObject& expression) {
    const QString kind = expression.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("reference")) {
        return expression.value(QStringLiteral("name")).toString();
    }
    if (kind == QLatin1String("template")) {
        return expression.value(QStringLiteral("text")).toString();
    }
    if (kind == QLatin1String("literal")) {
        const QJsonObject literal = expression.value(QStringLiteral("value")).toObject();
        const QString type = literal.value(QStringLiteral("type")).toString();
        const QJsonValue value = literal.value(QStringLiteral("value"));
        if (type == QLatin1String("boolean")) {
            return value.toBool() ? QCoreApplication::translate("QObject", "true")
                                  : QCoreApplication::translate("QObject", "false");
        }
        if (type == QLatin1String("duration")) {
            return QCoreApplication::translate("QObject", "%1 ms")
                .arg(generalNumber(value.toDouble(), 6));
        }
        if (type == QLatin1String("number")) {
            return generalNumber(value.toDouble(), 15);
        }
        return value.toString();
    }
    if (kind == QLatin1String("arithmetic")) {
        // One pass, so that "%1" inside a side's own text stays as it is.
        return QStringLiteral("(%1 %2 %3)")
            .arg(valueSummary(expression.value(QStringLiteral("left")).toObject()),
                 operatorSymbol(expression.value(QStringLiteral("operator")).toString()),
                 valueSummary(expression.value(QStringLiteral("right")).toObject()));
    }
    return QCoreApplication::translate("QObject", "an unsupported value");
}

}  // namespace tandra
