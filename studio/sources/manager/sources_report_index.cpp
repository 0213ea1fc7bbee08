#include "sources/manager/sources_report_index.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace tandra {

QStringList jsonStringList(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& element : value.toArray()) {
        out.append(element.isString() ? element.toString() : QString());
    }
    return out;
}

QString countPhrase(int count, const QString& singular, const QString& plural) {
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? singular : plural);
}

QHash<QString, QString> SourcesReportIndex::namesOf(const QJsonObject& collection) {
    QHash<QString, QString> names;
    for (const char* list : {"sources", "scenes", "rules", "detectors", "canvases", "audio_groups"}) {
        const QJsonValue records = collection.value(QLatin1String(list));
        const auto take = [&](const QJsonValue& record) {
            const QJsonObject object = record.toObject();
            if (object.contains(QLatin1String("id"))) {
                names.insert(object.value("id").toString(), object.value("name").toString());
            }
        };
        if (records.isArray()) {
            for (const QJsonValue& record : records.toArray()) {
                take(record);
            }
        } else {
            for (const QJsonValue& record : records.toObject()) {
                take(record);
            }
        }
    }
    return names;
}

bool SourcesReportIndex::apply(const QByteArray& text, const QJsonObject& collection) {
    if (text == raw_ && !raw_.isEmpty()) {
        return false;
    }
    raw_ = text;
    report_ = QJsonDocument::fromJson(text).object();
    namesById_ = namesOf(collection);
    usageById_.clear();
    aliasCounts_.clear();
    for (const QJsonValue& entry : report_.value("sources").toArray()) {
        const QJsonObject source = entry.toObject();
        const QString id = source.value("id").toString();
        usageById_.insert(id, source.value("usage").toObject());
        aliasCounts_.insert(id, source.value("aliases").toArray().size());
    }
    captureById_.clear();
    for (const QJsonValue& entry : report_.value("duplicate_captures").toArray()) {
        const QJsonObject capture = entry.toObject();
        captureById_.insert(capture.value("source").toString(), capture);
    }
    const QStringList unused = jsonStringList(report_.value("unused"));
    unused_ = QSet<QString>(unused.begin(), unused.end());
    return true;
}

int SourcesReportIndex::layerCount(const QString& sourceId) const {
    return usageById_.value(sourceId).value("layers").toArray().size();
}

bool SourcesReportIndex::isUnused(const QString& sourceId) const {
    return unused_.contains(sourceId);
}

int SourcesReportIndex::aliasCount(const QString& sourceId) const {
    return aliasCounts_.value(sourceId);
}

QString SourcesReportIndex::displayName(const QString& id) const {
    const auto found = namesById_.constFind(id);
    return found != namesById_.constEnd() ? *found : id.left(8);
}

}  // namespace tandra
