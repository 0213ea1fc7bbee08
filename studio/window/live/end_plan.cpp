#include "window/live/end_plan.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QUrl>

#include "chat/raids/raid_call.h"
#include "window/live/destinations.h"

namespace tandra::endplan {
namespace {

QString text(const char* source) {
    return QCoreApplication::translate("tandra::EndStreamDialog", source);
}

QJsonObject savedPlatform(const QString& id) {
    for (const QJsonValue& one : destinations::savedPlatforms()) {
        if (one.toObject().value(QStringLiteral("id")).toString() == id) {
            return one.toObject();
        }
    }
    return {};
}

Row rowOf(const QString& key, const QString& accountName) {
    Row row{key, destinations::label(key, accountName), {}, {}, false};
    if (key == QLatin1String("orbisk")) {
        row.detail = QStringLiteral("@") + accountName;
        row.raidPlatform = key;
    } else if (key.startsWith(QLatin1String("platform:"))) {
        const QJsonObject entry = savedPlatform(key.mid(9));
        const QString platform = entry.value(QStringLiteral("platform")).toString();
        if (platform.isEmpty() || platform == QLatin1String("custom")) {
            // A server of the user's own goes by its host.
            row.detail = QUrl(entry.value(QStringLiteral("server")).toString()).host();
        } else if (platform.compare(row.label, Qt::CaseInsensitive) != 0) {
            row.detail = platform;
        }
        row.raidPlatform = platform;
        row.vertical = destinations::platformCanvas(entry) == QLatin1String("vertical");
    } else {
        const QString host = QUrl(key).host();
        row.detail = host.isEmpty() ? text("Custom server") : host;
    }
    return row;
}

}  // namespace

QList<Row> rows(const QJsonObject& status, const QString& accountName) {
    QJsonArray entries = status.value(QStringLiteral("canvases")).toArray();
    if (entries.isEmpty() && !status.isEmpty()) {
        entries.append(status);
    }
    // Every key a destination can go by: a destination switched off while it streams still ends
    // through its key.
    QStringList keys = destinations::on();
    for (const QString& key : QStringList{QStringLiteral("orbisk")}) {
        if (!keys.contains(key)) {
            keys.append(key);
        }
    }
    for (const QJsonValue& one : destinations::savedPlatforms()) {
        const QString key = QStringLiteral("platform:") + one.toObject().value(QStringLiteral("id")).toString();
        if (!keys.contains(key)) {
            keys.append(key);
        }
    }
    for (const QJsonValue& one : destinations::whipServers()) {
        const QString key = one.toObject().value(QStringLiteral("url")).toString();
        if (!keys.contains(key)) {
            keys.append(key);
        }
    }
    QList<Row> made;
    for (const QJsonValue& one : entries) {
        const QJsonObject entry = one.toObject();
        const QString state = entry.value(QStringLiteral("state")).toString();
        if (state == QLatin1String("refused") || state == QLatin1String("stopped") ||
            state == QLatin1String("stopping")) {
            continue;
        }
        const QString id = entry.value(QStringLiteral("destination_id")).toString();
        for (const QString& key : keys) {
            if (!id.isEmpty() && destinations::liveId(key) == id) {
                Row row = rowOf(key, accountName);
                if (entry.contains(QStringLiteral("canvas"))) {
                    row.vertical = entry.value(QStringLiteral("canvas")).toString() == QLatin1String("vertical");
                }
                made.append(row);
                break;
            }
        }
    }
    return made;
}

QStringList raidPlatforms(const QList<Row>& rows, const QStringList& canRaid) {
    // In the providers' order.
    QStringList platforms;
    for (const QString& provider : canRaid) {
        for (const Row& row : rows) {
            if (row.raidPlatform == provider && !platforms.contains(provider)) {
                platforms.append(provider);
            }
        }
    }
    return platforms;
}

QStringList raidCapable(const QList<Row>& rows) {
    QStringList candidates;
    for (const Row& row : rows) {
        if (!row.raidPlatform.isEmpty()) {
            candidates.append(row.raidPlatform);
        }
    }
    return candidates.isEmpty() ? QStringList()
                                : chat::raidProviders(chat::ChatCoreEntries::fromProcess(), candidates);
}

Decision decide(const QList<Row>& rows, const QStringList& ticked, const QStringList& canRaid) {
    Decision decision{true, {}, raidPlatforms(rows, canRaid)};
    if (rows.size() < 2) {
        return decision;
    }
    QList<Row> ending;
    QList<Row> staying;
    for (const Row& row : rows) {
        (ticked.contains(row.key) ? ending : staying).append(row);
    }
    if (staying.isEmpty()) {
        return decision;
    }
    decision.all = false;
    const QStringList kept = raidPlatforms(staying, canRaid);
    decision.raidPlatforms.clear();
    for (const QString& platform : raidPlatforms(ending, canRaid)) {
        if (!kept.contains(platform)) {
            decision.raidPlatforms.append(platform);
        }
    }
    for (const Row& row : ending) {
        decision.keys.append(row.key);
    }
    return decision;
}

}  // namespace tandra::endplan
