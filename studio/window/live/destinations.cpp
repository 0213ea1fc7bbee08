#include "window/live/destinations.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSettings>
#include <QUuid>
#include <QVariant>

#include <algorithm>

#include "window/remote/remote_keys.h"

namespace tandra::destinations {
namespace {

const QString kOn = QStringLiteral("destinations/on");
const QString kService = QStringLiteral("orbisk");
const QString kPlatformPrefix = QStringLiteral("platform:");

// A list setting written either as a JSON text or as a list of maps.
QJsonArray arraySetting(const QString& key) {
    const QVariant value = QSettings().value(key);
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        return QJsonDocument::fromJson(value.toByteArray()).array();
    }
    return QJsonArray::fromVariantList(value.toList());
}

QJsonObject platformEntry(const QString& key) {
    if (!key.startsWith(kPlatformPrefix)) {
        return {};
    }
    for (const QJsonValue& entry : savedPlatforms()) {
        if (kPlatformPrefix + entry.toObject().value(QStringLiteral("id")).toString() == key) {
            return entry.toObject();
        }
    }
    return {};
}

QJsonObject whipEntry(const QString& key) {
    for (const QJsonValue& entry : whipServers()) {
        if (entry.toObject().value(QStringLiteral("url")).toString() == key) {
            return entry.toObject();
        }
    }
    return {};
}

// The sound mix, and the network card the entry streams through when it names one.
void copyAudioMix(const QJsonObject& entry, QJsonObject& record) {
    if (entry.value(QStringLiteral("audio_mix")).toString() == QLatin1String("vod_safe")) {
        record.insert(QStringLiteral("audio_mix"), QStringLiteral("vod_safe"));
    }
    const QJsonValue network = entry.value(QStringLiteral("network"));
    if (!network.isUndefined() && !network.isNull()) {
        record.insert(QStringLiteral("network"), network);
    }
}

}  // namespace

QStringList on() {
    QSettings settings;
    if (settings.contains(kOn)) {
        return settings.value(kOn).toStringList();
    }
    QStringList keys{settings.value(QStringLiteral("destinations/selected"), kService).toString()};
    const QString vertical = settings.value(QStringLiteral("destinations/selectedVertical")).toString();
    if (!vertical.isEmpty() && !keys.contains(vertical)) {
        keys.append(vertical);
    }
    settings.setValue(kOn, keys);
    return keys;
}

void setOn(const QString& key, bool enabled) {
    QStringList keys = on();
    keys.removeAll(key);
    if (enabled) {
        keys.append(key);
    }
    QSettings().setValue(kOn, keys);
}

QJsonArray savedPlatforms() {
    return arraySetting(QStringLiteral("destinations/platforms"));
}

QJsonArray whipServers() {
    QJsonArray list = arraySetting(QStringLiteral("destinations/whip"));
    bool added = false;
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject entry = list[i].toObject();
        if (entry.value(QStringLiteral("id")).toString().isEmpty()) {
            entry.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
            list[i] = entry;
            added = true;
        }
    }
    if (added) {
        storeWhipServers(list);
    }
    return list;
}

void storeSavedPlatforms(const QJsonArray& list) {
    QSettings().setValue(QStringLiteral("destinations/platforms"),
                         QJsonDocument(list).toJson(QJsonDocument::Compact));
}

void storeWhipServers(const QJsonArray& list) {
    QSettings().setValue(QStringLiteral("destinations/whip"),
                         QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString summary(const Context& context) {
    QStringList keys;
    for (const QString& key : on()) {
        if (!record(key, context).isEmpty()) {
            keys.append(key);
        }
    }
    return names(keys, context.accountName);
}

QString platformCanvas(const QJsonObject& entry) {
    return entry.value(QStringLiteral("canvas")).toString() == QLatin1String("vertical")
               ? QStringLiteral("vertical")
               : QStringLiteral("main");
}

QJsonObject record(const QString& key, const Context& context) {
    QSettings settings;
    if (key == kService) {
        if (context.accountName.isEmpty()) {
            return {};
        }
        QJsonObject made{{"kind", kService},
                         {"user", context.accountName},
                         {"protocol", "quillet"},
                         {"canvas_info", context.mainCanvas}};
        const int layers = settings.value(QStringLiteral("destinations/orbisk/quillet_layers")).toInt();
        if (layers >= 1) {
            made.insert(QStringLiteral("layers"), std::min(layers, 4));
        }
        const int kbps = settings.value(QStringLiteral("destinations/orbisk/quillet_kbps")).toInt();
        if (kbps >= 1) {
            made.insert(QStringLiteral("bitrate_kbps"), kbps);
        }
        return made;
    }
    if (key.startsWith(kPlatformPrefix)) {
        const QJsonObject entry = platformEntry(key);
        if (entry.isEmpty()) {
            return {};
        }
        const QString canvas = platformCanvas(entry);
        QJsonObject made{{"kind", "platform"},
                         {"platform", entry.value(QStringLiteral("platform"))},
                         {"server", entry.value(QStringLiteral("server"))},
                         {"name", entry.value(QStringLiteral("name"))},
                         {"dest", entry.value(QStringLiteral("id"))},
                         {"canvas", canvas},
                         {"canvas_info", canvas == QLatin1String("vertical") ? context.verticalCanvas
                                                                             : context.mainCanvas}};
        // "key_saved": a key was saved for it, so the core never sends it out without one.
        for (const char* member : {"encode", "ingest", "privacy", "key_saved"}) {
            if (entry.contains(QLatin1String(member))) {
                made.insert(QLatin1String(member), entry.value(QLatin1String(member)));
            }
        }
        if (entry.value(QStringLiteral("youtube_mode")).toString() == QLatin1String("own_key")) {
            made.insert(QStringLiteral("youtube_mode"), entry.value(QStringLiteral("youtube_mode")));
            made.insert(QStringLiteral("own_server"), entry.value(QStringLiteral("own_server")));
        }
        copyAudioMix(entry, made);
        return made;
    }
    const QJsonObject entry = whipEntry(key);
    if (entry.isEmpty()) {
        return {};
    }
    QJsonObject made{{"kind", "whip"},
                     {"dest", entry.value(QStringLiteral("id"))},
                     {"name", entry.value(QStringLiteral("name"))},
                     {"url", key}};
    copyAudioMix(entry, made);
    return made;
}

QJsonArray toStart(const Context& context) {
    QJsonArray records;
    for (const QString& key : on()) {
        const QJsonObject made = record(key, context);
        if (made.isEmpty()) {
            continue;
        }
        if (made.value(QStringLiteral("canvas")).toString() == QLatin1String("vertical") &&
            context.verticalCanvas.isEmpty()) {
            continue;
        }
        records.append(made);
    }
    return records;
}

QString label(const QString& key, const QString& accountName) {
    if (key == kService) {
        return accountName.isEmpty()
                   ? QStringLiteral("Orbisk")
                   : QCoreApplication::translate("tandra::MainWindow", "Orbisk as @%1").arg(accountName);
    }
    const QJsonObject entry = key.startsWith(kPlatformPrefix) ? platformEntry(key) : whipEntry(key);
    if (!entry.isEmpty()) {
        return entry.value(QStringLiteral("name")).toString();
    }
    return key;
}

QString names(const QStringList& keys, const QString& accountName) {
    QStringList labels;
    for (const QString& key : keys) {
        labels.append(label(key, accountName));
    }
    if (labels.size() < 2) {
        return labels.value(0);
    }
    const QString last = labels.takeLast();
    return QCoreApplication::translate("tandra::MainWindow", "%1 and %2")
        .arg(labels.join(QStringLiteral(", ")), last);
}

QString remoteId(const QString& key) {
    return remotekeys::destinationKey(key);
}

QString liveId(const QString& key) {
    if (key == kService) {
        return kService;
    }
    if (key.startsWith(kPlatformPrefix)) {
        return key.mid(kPlatformPrefix.size());
    }
    const QJsonObject entry = whipEntry(key);
    if (entry.isEmpty()) {
        return {};
    }
    const QString id = entry.value(QStringLiteral("id")).toString();
    return id.isEmpty() ? QStringLiteral("custom") : id;
}

QString recordName(const QJsonObject& record) {
    if (record.value(QStringLiteral("kind")).toString() == kService) {
        return QStringLiteral("Orbisk");
    }
    return record.value(QStringLiteral("name")).toString();
}

}  // namespace tandra::destinations
