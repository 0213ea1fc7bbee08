#include "inspector/typed_values.h"

namespace tandra {

QJsonObject recordValues(const QJsonObject& record) {
    return record.value("props").toObject().value("values").toObject();
}

QString storedText(const QJsonObject& values, const QString& key, const QString& fallback) {
    const QJsonValue v = values.value(key).toObject().value("v");
    return v.isString() ? v.toString() : fallback;
}

double storedFloat(const QJsonObject& values, const QString& key, double fallback) {
    const QJsonValue v = values.value(key).toObject().value("v");
    return v.isDouble() ? v.toDouble() : fallback;
}

bool storedBool(const QJsonObject& values, const QString& key, bool fallback) {
    const QJsonValue v = values.value(key).toObject().value("v");
    return v.isBool() ? v.toBool() : fallback;
}

QColor colorOf(const QJsonValue& typed, const QColor& fallback) {
    const QJsonObject v = typed.toObject().value("v").toObject();
    if (v.isEmpty()) {
        return fallback;
    }
    QColor colour;
    colour.setRgbF(
        static_cast<float>(v.value("r").toDouble(0)), static_cast<float>(v.value("g").toDouble(0)),
        static_cast<float>(v.value("b").toDouble(0)), static_cast<float>(v.value("a").toDouble(1)));
    return colour;
}

QColor storedColor(const QJsonObject& values, const QString& key, const QColor& fallback) {
    return colorOf(values.value(key), fallback);
}

}  // namespace tandra
