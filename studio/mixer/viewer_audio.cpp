// The viewer-audio questions, through the core's entries.

#include "mixer/viewer_audio.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdint>

#include "core/core_client.h"
#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

using ViewerMixEntry = char*(TandraCore*, uint8_t, int32_t, int32_t);
using CutterPlusEntry = char*();

ViewerMixEntry* viewerMixEntry() {
    static ViewerMixEntry* const entry = optionalCoreEntry<ViewerMixEntry>("core_viewer_mix_plan");
    return entry;
}

}  // namespace

QJsonArray viewerAudioCommands(const CoreClient& client, const QJsonArray& routes) {
    if (client.handle() == nullptr || routes.isEmpty()) {
        return {};
    }
    const QByteArray picks = QJsonDocument(routes).toJson(QJsonDocument::Compact);
    const QJsonDocument answer = QJsonDocument::fromJson(
        takeCoreString(core_audio_setup_commands(client.handle(), picks.constData())));
    return answer.isArray() ? answer.array() : QJsonArray();
}

QJsonArray audioSetupEntries(const CoreClient& client) {
    if (client.handle() == nullptr) {
        return {};
    }
    return parseObject(takeCoreString(core_audio_setup_entries(client.handle())))
        .value(QStringLiteral("entries"))
        .toArray();
}

QJsonObject audioSetupPlan(const CoreClient& client, const QJsonArray& choices, bool stems) {
    if (client.handle() == nullptr) {
        return {};
    }
    const QByteArray picks = QJsonDocument(choices).toJson(QJsonDocument::Compact);
    const QJsonObject plan = parseObject(takeCoreString(
        core_audio_setup_preview(client.handle(), picks.constData(), stems ? 1 : 0)));
    return plan.contains(QStringLiteral("error")) ? QJsonObject() : plan;
}

QJsonObject viewerMixPlan(const CoreClient& client, bool stems, int rungs, int kbps) {
    ViewerMixEntry* entry = viewerMixEntry();
    if (client.handle() == nullptr || entry == nullptr) {
        return {};
    }
    const QJsonObject plan =
        parseObject(takeCoreString(entry(client.handle(), static_cast<uint8_t>(stems ? 1 : 0),
                                         static_cast<int32_t>(rungs), static_cast<int32_t>(kbps))));
    return plan.contains(QStringLiteral("error")) ? QJsonObject() : plan;
}

bool viewerMixPlanned() {
    return viewerMixEntry() != nullptr;
}

QJsonObject cutterPlusStatus() {
    static CutterPlusEntry* const entry =
        optionalCoreEntry<CutterPlusEntry>("core_cutter_plus_status");
    if (entry == nullptr) {
        return {{"cutter_plus", false},
                {"error", QCoreApplication::translate("tandra::MixerPanel",
                                                      "This version can't ask about Cutter+.")}};
    }
    QJsonObject status = parseObject(takeCoreString(entry()));
    if (!status.value(QStringLiteral("cutter_plus")).isBool()) {
        status.insert(QStringLiteral("cutter_plus"), false);
    }
    return status;
}

}  // namespace tandra
