#include "selftest/harness/collection_readers.h"

#include <QJsonArray>
#include <QUrl>

#include "core/state_readers.h"

namespace tandra::selftest {

void expect(QStringList& failures, bool held, const QString& step) {
    if (!held) {
        failures << step;
    }
}

QJsonObject itemById(const StateReaders& state, const QString& id) {
    for (const QJsonValue& item : state.editItems(state.editScene())) {
        if (item.toObject().value(QStringLiteral("id")).toString() == id) {
            return item.toObject();
        }
    }
    return {};
}

QString itemForSource(const StateReaders& state, const QString& sourceId) {
    for (const QJsonValue& item : state.editItems(state.editScene())) {
        const QJsonObject record = item.toObject();
        if (record.value(QStringLiteral("content")).toObject().value(QStringLiteral("source")).toString() == sourceId) {
            return record.value(QStringLiteral("id")).toString();
        }
    }
    return {};
}

QJsonObject sourceValuesOf(const StateReaders& state, const QString& sourceId) {
    return state.source(sourceId)
        .value(QStringLiteral("props"))
        .toObject()
        .value(QStringLiteral("values"))
        .toObject();
}

QStringList layerOrderSnapshot(const StateReaders& state) {
    QStringList order;
    for (const QJsonValue& scene : state.collection().value(QStringLiteral("scenes")).toArray()) {
        order << QStringLiteral("|");
        for (const QJsonValue& item : state.editItems(scene.toObject().value(QStringLiteral("id")).toString())) {
            order << item.toObject().value(QStringLiteral("id")).toString();
        }
    }
    return order;
}

qsizetype indexInJsonArray(const QJsonArray& array, const QString& text) {
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (array.at(i).isString() && array.at(i).toString() == text) {
            return i;
        }
    }
    return -1;
}

QString sceneAfter(const QJsonObject& collection, const QString& sceneId) {
    const QJsonArray order = collection.value(QStringLiteral("scene_order")).toArray();
    const qsizetype at = indexInJsonArray(order, sceneId);
    return at >= 0 && at + 1 < order.size() ? order.at(at + 1).toString() : QString();
}

QJsonValue resolveFixturePaths(const QJsonValue& value, const QDir& folder) {
    if (value.isString()) {
        const QString text = value.toString();
        if (!text.startsWith(QLatin1String("fixture:"))) {
            return value;
        }
        return QUrl::fromLocalFile(folder.absoluteFilePath(text.mid(8))).toString();
    }
    if (value.isArray()) {
        QJsonArray resolved;
        for (const QJsonValue& element : value.toArray()) {
            resolved.append(resolveFixturePaths(element, folder));
        }
        return resolved;
    }
    if (value.isObject()) {
        QJsonObject resolved;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            resolved.insert(it.key(), resolveFixturePaths(it.value(), folder));
        }
        return resolved;
    }
    return value;
}

}  // namespace tandra::selftest
