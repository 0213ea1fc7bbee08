// Remote requests that change what the window keeps: monitor buses, graphics-card choice, the
// Orbisk send settings, which audio mix and which destinations go live, the open collection, and
// the restart into a downloaded update.

#include "window/remote/remote_requests.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <algorithm>
#include <climits>

#include "core/core_client.h"
#include "core/core_string.h"
#include "diagnostics/updates/update_controller.h"
#include "ffi/tandra_core.h"
#include "settings/network_card_choice.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/main_window.h"
#include "window/remote/remote_handler.h"

namespace tandra::remoteops {
namespace {

const QString kLayersSetting = QStringLiteral("destinations/orbisk/quillet_layers");
const QString kKbpsSetting = QStringLiteral("destinations/orbisk/quillet_kbps");

// Sets "audio_mix" on the saved entries whose `field` is `value`; true when one was set.
bool setSavedEntriesAudioMix(QJsonArray list, const QString& field, const QString& value, const QString& mix,
                      void (*store)(const QJsonArray&)) {
    bool set = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject entry = list.at(i).toObject();
        if (entry.value(field).toString() == value) {
            entry.insert(QStringLiteral("audio_mix"), mix);
            list[i] = entry;
            set = true;
        }
    }
    if (set) {
        store(list);
    }
    return set;
}

QJsonValue storedSendSettingOrNull(const QString& key, int highest) {
    const int stored = std::min(QSettings().value(key).toInt(), highest);
    return stored >= 1 ? QJsonValue(stored) : QJsonValue(QJsonValue::Null);
}

}  // namespace

void ndi(const RemoteCall& call) {
    if (!call.request.value(QStringLiteral("start")).toBool()) {
        sendRemoteReply(call.id, QJsonObject{{"ok", true}});
        return;
    }
    replyRemoteError(call, remoteText("NDI output can't be started from this window yet."));
}

void monitorBus(const RemoteCall& call) {
    const int bus = call.request.value(QStringLiteral("bus")).toInt(1);
    if (bus < 1 || bus > 4) {
        replyRemoteError(call, remoteText("Monitor bus must be 1 to 4."));
        return;
    }
    // Remote control sends every member, null when the client gave none: only what was given
    // changes, so a new device alone keeps the bus's volume.
    QJsonObject change;
    const QJsonValue device = call.request.value(QStringLiteral("device"));
    const QJsonValue volume = call.request.value(QStringLiteral("volume"));
    const QJsonValue enabled = call.request.value(QStringLiteral("enabled"));
    if (device.isString()) {
        change.insert(QStringLiteral("device"), device);
    }
    if (volume.isDouble()) {
        change.insert(QStringLiteral("volume"), volume);
    }
    if (enabled.isBool()) {
        change.insert(QStringLiteral("enabled"), enabled);
    } else if (device.isString()) {
        change.insert(QStringLiteral("enabled"), true);
    }
    call.core.setMonitorBus(bus, change);
    QJsonObject stored = CoreClient::monitorBus(bus);
    stored.insert(QStringLiteral("bus"), bus);
    sendRemoteReply(call.id, stored);
}

void gpuChoice(const RemoteCall& call) {
    const QByteArray choice =
        QJsonDocument(call.request.value(QStringLiteral("choice")).toObject()).toJson(QJsonDocument::Compact);
    sendRemoteReply(call.id, parseObject(takeCoreString(core_gpu_choice_request(call.renderer, choice.constData()))));
}

void networkChoice(const RemoteCall& call) {
    sendRemoteReply(call.id, applyNetworkChoice(call.request.value(QStringLiteral("choice")).toObject()));
}

void orbiskSend(const RemoteCall& call) {
    QSettings settings;
    const QJsonValue layers = call.request.value(QStringLiteral("layers"));
    if (layers.isDouble()) {
        const int count = layers.toInt();
        settings.setValue(kLayersSetting, count < 1 ? 0 : std::min(count, 4));
    }
    const QJsonValue kbps = call.request.value(QStringLiteral("bitrate_kbps"));
    if (!kbps.isUndefined()) {
        settings.setValue(kKbpsSetting, std::max(kbps.toInt(), 0));
    }
    // Refreshing the destinations publishes the state too.
    call.window.live()->refreshDestinations();
    sendRemoteReply(call.id, QJsonObject{{"protocol", "quillet"},
                                         {"layers", storedSendSettingOrNull(kLayersSetting, 4)},
                                         {"bitrate_kbps", storedSendSettingOrNull(kKbpsSetting, INT_MAX)}});
}

void destinationAudio(const RemoteCall& call) {
    const std::optional<QString> found = requestedDestination(call);
    if (!found) {
        return;
    }
    const QString& key = *found;
    const QString mix = call.request.value(QStringLiteral("audio_mix")).toString();
    if (key == QLatin1String("orbisk")) {
        replyRemoteError(call, remoteText("Orbisk leaves Live-only sources out of its VODs itself."));
        return;
    }
    if (mix != QLatin1String("full") && mix != QLatin1String("vod_safe")) {
        replyRemoteError(call, remoteText("Audio sent is full or vod_safe."));
        return;
    }
    const QString platformPrefix = QStringLiteral("platform:");
    const bool set = key.startsWith(platformPrefix)
                         ? setSavedEntriesAudioMix(destinations::savedPlatforms(), QStringLiteral("id"),
                                            key.mid(platformPrefix.size()), mix, &destinations::storeSavedPlatforms)
                         : setSavedEntriesAudioMix(destinations::whipServers(), QStringLiteral("url"), key, mix,
                                            &destinations::storeWhipServers);
    if (!set) {
        replyRemoteError(call, unknownDestinationText());
        return;
    }
    call.window.live()->publishRemoteState();
    sendRemoteReply(call.id, QJsonObject{{"audio_mix", mix}});
}

void selectDestination(const RemoteCall& call) {
    const std::optional<QString> found = requestedDestination(call);
    if (!found) {
        return;
    }
    const QString& key = *found;
    const bool on = call.request.contains(QStringLiteral("on"))
                        ? call.request.value(QStringLiteral("on")) == QJsonValue(true)
                        : !destinations::on().contains(key);
    destinations::setOn(key, on);
    call.window.live()->refreshDestinations();
    sendRemoteReply(call.id, QJsonObject{{"ok", true}, {"on", on}});
}

void openCollection(const RemoteCall& call) {
    const QString folder = call.request.value(QStringLiteral("dir")).toString();
    if (folder.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("/collection.json"))) {
        replyRemoteError(call, remoteText("That collection isn't there any more."));
        return;
    }
    if (!call.core.folder().isEmpty() &&
        QDir(folder).absolutePath() == QDir(call.core.folder()).absolutePath()) {
        sendRemoteReply(call.id, QJsonObject{{"ok", true}});
        return;
    }
    if (!call.window.openCollection(folder)) {
        replyRemoteError(call, remoteText("Studio couldn't open that collection."));
        return;
    }
    sendRemoteReply(call.id, QJsonObject{{"ok", true}});
}

void updateRestart(const RemoteCall& call) {
    QString why;
    // The window made its updates as a child of its own.
    auto* updates = call.window.findChild<UpdateController*>(QString(), Qt::FindDirectChildrenOnly);
    if (updates != nullptr && updates->apply(&why, nullptr)) {
        sendRemoteReply(call.id, QJsonObject{{"ok", true}});
        return;
    }
    replyRemoteError(call, why.isEmpty() ? remoteText("Studio couldn't restart into the update.") : why);
}

}  // namespace tandra::remoteops
