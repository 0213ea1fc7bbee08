#include "inspector/sections/look_sources.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <functional>

namespace tandra::look {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::LookSection", text);
}

// The collection's sources keyed by id, whether it holds them as an object or an array.
QJsonObject sourcesOf(const QJsonObject& collection) {
    const QJsonValue sources = collection.value("sources");
    if (sources.isObject()) {
        return sources.toObject();
    }
    QJsonObject byId;
    for (const QJsonValue& value : sources.toArray()) {
        const QJsonObject record = value.toObject();
        const QString id = record.value("id").toString();
        if (!id.isEmpty()) {
            byId.insert(id, record);
        }
    }
    return byId;
}

QList<PickerEntry> entries(const QJsonObject& collection, const QString& storedId,
                           const QString& first,
                           const std::function<bool(const QJsonObject&)>& listed) {
    QList<PickerEntry> list{{first, {}}};
    QList<PickerEntry> found;
    const QJsonObject sources = sourcesOf(collection);
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        const QJsonObject record = it->toObject();
        if (listed(record)) {
            found.append({record.value("name").toString(), it.key()});
        }
    }
    std::ranges::stable_sort(found, [](const PickerEntry& a, const PickerEntry& b) {
        return QString::localeAwareCompare(a.text, b.text) < 0;
    });
    list.append(found);
    if (!storedId.isEmpty() && std::ranges::none_of(list, [&](const PickerEntry& entry) {
            return entry.data == storedId;
        })) {
        list.append({tr("Missing source"), storedId});
    }
    return list;
}

}  // namespace

QList<PickerEntry> followEntries(const QJsonObject& collection, const QString& storedId) {
    return entries(collection, storedId, tr("Everything on air"),
                   [](const QJsonObject& record) { return record.value("audio").isObject(); });
}

QList<PickerEntry> ambientEntries(const QJsonObject& collection, const QString& storedId) {
    return entries(collection, storedId, tr("The first one found"), [](const QJsonObject& record) {
        const QJsonArray filters = record.value("filters").toArray();
        return std::ranges::any_of(filters, [](const QJsonValue& filter) {
            return filter.toObject().value("type_id").toString() ==
                   QLatin1String("tandra.filter.ambient");
        });
    });
}

QString followedId(const QJsonObject& audio) {
    const QJsonValue follow = audio.value("follow");
    return follow.isObject() ? follow.toObject().value("source").toString() : QString();
}

}  // namespace tandra::look
