#pragma once
// Property values in the collection's typed form {"t": kind, "v": value}.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tandra {

inline QJsonObject typedText(const QString& text) {
    return {{"t", "text"}, {"v", text}};
}
inline QJsonObject typedPath(const QString& path) {
    return {{"t", "path"}, {"v", path}};
}
inline QJsonObject typedEnum(const QString& word) {
    return {{"t", "enum"}, {"v", word}};
}
inline QJsonObject typedBool(bool on) {
    return {{"t", "bool"}, {"v", on}};
}
inline QJsonObject typedInt(qint64 value) {
    return {{"t", "int"}, {"v", value}};
}
inline QJsonObject typedOpaque(const QJsonValue& value) {
    return {{"t", "opaque"}, {"v", value}};
}
inline QJsonObject typedNodeRef(const QString& id) {
    return {{"t", "node_ref"}, {"v", id.isEmpty() ? QJsonValue() : QJsonValue(id)}};
}
inline QJsonObject typedVec2(double x, double y) {
    return {{"t", "vec2"}, {"v", QJsonArray{x, y}}};
}

}  // namespace tandra
