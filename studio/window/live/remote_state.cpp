#include "window/live/remote_state.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSettings>

#include <algorithm>

#include "core/optional_core_entry.h"
#include "window/live/destinations.h"

namespace tandra::remotestate {
namespace {

const QString kService = QStringLiteral("orbisk");

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::LiveControl", text);
}

QString trn(const char* text, int count) {
    return QCoreApplication::translate("tandra::LiveControl", text, nullptr, count);
}

bool isLive(const Inputs& inputs, const QString& key) {
    if (!inputs.sending.isEmpty()) {
        return inputs.sending.contains(key);
    }
    return !inputs.liveLabel.isEmpty() && inputs.liveLabel == destinations::remoteId(key);
}

QJsonObject entry(const Inputs& inputs, const QString& key, const QString& name,
                  const QString& kind, const QString& platform) {
    return QJsonObject{{"id", destinations::remoteId(key)},
                       {"name", name},
                       {"kind", kind},
                       {"platform", platform},
                       {"selected", inputs.on.contains(key)},
                       {"live", isLive(inputs, key)},
                       {"status_id", destinations::liveId(key)}};
}

QString audioMix(const QJsonObject& saved) {
    return saved.value(QStringLiteral("audio_mix")).toString() == QLatin1String("vod_safe")
               ? QStringLiteral("vod_safe")
               : QStringLiteral("full");
}

Publisher& publisher() {
    static Publisher kept;
    return kept;
}

QString platformName(const QString& key) {
    if (key == QLatin1String("rumble")) {
        return QStringLiteral("Rumble");
    }
    if (key == QLatin1String("owncast")) {
        return QStringLiteral("Owncast");
    }
    return key;
}

}  // namespace

QJsonArray destinations(const Inputs& inputs) {
    QSettings settings;
    QJsonArray list;
    if (!inputs.accountName.isEmpty()) {
        QJsonObject service = entry(inputs, kService, tr("Orbisk (@%1)").arg(inputs.accountName),
                                    kService, QString());
        service.insert(QStringLiteral("protocol"), QStringLiteral("quillet"));
        const int layers = settings.value(QStringLiteral("destinations/orbisk/quillet_layers")).toInt();
        if (layers >= 1) {
            service.insert(QStringLiteral("layers"), std::min(layers, 4));
        }
        const int kbps = settings.value(QStringLiteral("destinations/orbisk/quillet_kbps")).toInt();
        if (kbps >= 1) {
            service.insert(QStringLiteral("bitrate_kbps"), kbps);
        }
        list.append(service);
    }
    for (const QJsonValue& one : destinations::savedPlatforms()) {
        const QJsonObject saved = one.toObject();
        QJsonObject made = entry(inputs, QStringLiteral("platform:") + saved.value(QStringLiteral("id")).toString(),
                                 saved.value(QStringLiteral("name")).toString(), QStringLiteral("platform"),
                                 saved.value(QStringLiteral("platform")).toString());
        made.insert(QStringLiteral("audio_mix"), audioMix(saved));
        list.append(made);
    }
    for (const QJsonValue& one : destinations::whipServers()) {
        const QJsonObject saved = one.toObject();
        QJsonObject made = entry(inputs, saved.value(QStringLiteral("url")).toString(),
                                 saved.value(QStringLiteral("name")).toString(), QStringLiteral("whip"),
                                 QString());
        made.insert(QStringLiteral("audio_mix"), audioMix(saved));
        list.append(made);
    }
    return list;
}

QJsonObject viewers(int serviceViewers, const QJsonObject& others) {
    QJsonObject counts;
    if (serviceViewers >= 0) {
        counts.insert(kService, serviceViewers);
    }
    for (auto it = others.begin(); it != others.end(); ++it) {
        counts.insert(it.key(), it.value());
    }
    return counts;
}

QJsonObject document(const Inputs& inputs) {
    QSettings settings;
    return QJsonObject{
        {"theme", inputs.theme},
        {"destinations", destinations(inputs)},
        {"chat_off", QJsonArray::fromStringList(settings.value(QStringLiteral("chat/allOff")).toStringList())},
        {"stream_info_off",
         QJsonArray::fromStringList(settings.value(QStringLiteral("streamInfo/off")).toStringList())},
        {"viewers", viewers(inputs.serviceViewers, inputs.otherViewers)}};
}

QString watchingLines(int serviceViewers, const QJsonObject& others, const QString& where) {
    QString lines;
    if (serviceViewers >= 0 && where == QLatin1String("Orbisk")) {
        lines += trn("\n%n watching on Orbisk", serviceViewers);
    }
    // QJsonObject keeps its keys in order.
    for (auto it = others.begin(); it != others.end(); ++it) {
        lines += trn("\n%n watching on %1", it.value().toInt()).arg(platformName(it.key()));
    }
    return lines;
}

void setPublisher(Publisher given) {
    publisher() = std::move(given);
}

void publish(const QJsonObject& document) {
    const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Compact);
    if (publisher()) {
        publisher()(text);
        return;
    }
    using StateEntry = void(const char* document);
    static StateEntry* const entry = optionalCoreEntry<StateEntry>("core_remote_shell_state");
    if (entry) {
        entry(text.constData());
    }
}

}  // namespace tandra::remotestate
