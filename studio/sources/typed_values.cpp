#include "sources/typed_values.h"

#include <QJsonArray>
#include <cmath>

namespace tandra {
namespace {

QJsonObject typed(const char* kind, const QJsonValue& value) {
    return {{"t", QLatin1String(kind)}, {"v", value}};
}

}  // namespace

QJsonObject typedBool(bool on) {
    return typed("bool", on);
}

QJsonObject typedInt(qint64 value) {
    return typed("int", value);
}

QJsonObject typedFloat(double value) {
    return typed("float", std::isfinite(value) ? QJsonValue(value) : QJsonValue());
}

QJsonObject typedText(const QString& text) {
    return typed("text", text);
}

QJsonObject typedPath(const QString& path) {
    return typed("path", path);
}

QJsonObject typedEnum(const QString& word) {
    return typed("enum", word);
}

QJsonObject typedColor(const QColor& colour) {
    float r = 0, g = 0, b = 0, a = 0;
    colour.getRgbF(&r, &g, &b, &a);
    return typed("color", QJsonObject{{"r", double(r)},
                                      {"g", double(g)},
                                      {"b", double(b)},
                                      {"a", double(a)}});
}

QJsonObject typedVec2(double x, double y) {
    return typed("vec2", QJsonArray{x, y});
}

QJsonObject typedNodeRef(const QString& id) {
    return typed("node_ref", id.isEmpty() ? QJsonValue() : QJsonValue(id));
}

QJsonObject typedOpaque(const QJsonValue& value) {
    return typed("opaque", value);
}

QJsonObject sourcesById(const QJsonObject& collection) {
    const QJsonValue sources = collection.value("sources");
    if (sources.isObject()) {
        return sources.toObject();
    }
    QJsonObject byId;
    for (const QJsonValue& element : sources.toArray()) {
        const QJsonObject record = element.toObject();
        const QString id = record.value("id").toString();
        if (!id.isEmpty()) {
            byId.insert(id, record);
        }
    }
    return byId;
}

}  // namespace tandra
