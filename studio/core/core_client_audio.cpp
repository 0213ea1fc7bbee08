// The mixer's questions to the core: routing, the VOD flip, a channel's set-up row, levels,
// monitor buses and devices.

#include <QJsonDocument>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

QJsonArray parseArray(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isArray() ? document.array() : QJsonArray();
}

}  // namespace

QJsonObject CoreClient::audioRouting(bool stems) const {
    if (!handle_) {
        return {};
    }
    const QJsonObject plan =
        parseObject(takeCoreString(core_audio_routing_plan(handle_, stems ? 1 : 0)));
    return plan.contains("error") ? QJsonObject() : plan;
}

QJsonArray CoreClient::vodTracks(const QString& sourceId) const {
    if (!handle_) {
        return {};
    }
    return parseArray(
        takeCoreString(core_vod_toggle_commands(handle_, sourceId.toUtf8().constData())));
}

QJsonArray CoreClient::audioLevels() const {
    if (!handle_) {
        return {};
    }
    return parseArray(takeCoreString(core_audio_levels(handle_)));
}

QJsonObject CoreClient::monitorStatus() const {
    if (!handle_) {
        return {};
    }
    return parseObject(takeCoreString(core_monitor_status(handle_)));
}

QJsonObject CoreClient::newSourcePlan(const QString& sourceId) const {
    if (!handle_) {
        return {};
    }
    const QJsonObject row = parseObject(
        takeCoreString(core_audio_setup_entry(handle_, sourceId.toUtf8().constData())));
    return row.contains("error") ? QJsonObject() : row;
}

QJsonArray CoreClient::audioDevices() {
    return parseArray(takeCoreString(core_audio_devices()));
}

}  // namespace tandra
