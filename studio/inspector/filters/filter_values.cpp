#include "inspector/filters/filter_values.h"

#include "inspector/typed_values.h"

namespace tandra {

QJsonObject propValues(const QJsonObject& filter) {
    return filter.value("props").toObject().value("values").toObject();
}

double propNumber(const QJsonObject& props, const QString& key, double fallback) {
    return storedFloat(props.value("values").toObject(), key, fallback);
}

QString propString(const QJsonObject& filter, const QString& key, const QString& fallback) {
    const QJsonObject typed = propValues(filter).value(key).toObject();
    if (typed.isEmpty()) {
        return fallback;
    }
    const QJsonValue v = typed.value("v");
    return v.isString() ? v.toString() : fallback;
}

bool propBool(const QJsonObject& filter, const QString& key, bool fallback) {
    return storedBool(propValues(filter), key, fallback);
}

QColor propColor(const QJsonObject& filter, const QString& key, const QColor& fallback) {
    return storedColor(propValues(filter), key, fallback);
}

}  // namespace tandra
