// The thin questions the front end asks the open core (copy and paste plans, automation runs,
// hotkeys, the viewer mix, a channel's sound) and the settings it hands to it (chat sounds, the
// fire log). Each passes its texts as UTF-8 and its lists as compact JSON arrays of strings, and
// answers an empty value without a core.

#include <QJsonDocument>
#include <QSettings>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

const QString kFireLogSetting = QStringLiteral("automation/fire_log");

QJsonArray queryArray(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isArray() ? document.array() : QJsonArray();
}

QByteArray idListJson(const QStringList& ids) {
    return QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact);
}

QByteArray compactObject(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

void CoreClient::setChatSounds(bool on) {
    if (handle_ != nullptr) {
        core_monitor_set_chat_sounds(handle_, on ? 1 : 0);
    }
}

bool CoreClient::fireLogEnabled() {
    return QSettings().value(kFireLogSetting, true).toBool();
}

void CoreClient::setFireLog(bool on) {
    QSettings().setValue(kFireLogSetting, on);
    if (handle_ != nullptr) {
        core_set_fire_log(handle_, on ? 1 : 0);
    }
}

QJsonArray CoreClient::automationRuns() const {
    if (handle_ == nullptr) {
        return {};
    }
    return queryArray(takeCoreString(core_automation_runs(handle_)));
}

QString CoreClient::runRule(const QString& ruleId) {
    if (handle_ == nullptr) {
        return tr("Studio isn't ready");
    }
    return QString::fromUtf8(takeCoreString(core_run_rule(handle_, ruleId.toUtf8().constData())));
}

QJsonArray CoreClient::ruleRuns() const {
    if (handle_ == nullptr) {
        return {};
    }
    return queryArray(takeCoreString(core_rule_runs(handle_)));
}

QJsonArray CoreClient::detectorStates() const {
    if (handle_ == nullptr) {
        return {};
    }
    return queryArray(takeCoreString(core_detector_states(handle_)));
}

QJsonObject CoreClient::fireLogStatus() const {
    if (handle_ == nullptr) {
        return {};
    }
    return parseObject(takeCoreString(core_fire_log_status(handle_)));
}

QJsonArray CoreClient::recentFires(const QString& detectorId) const {
    if (handle_ == nullptr) {
        return {};
    }
    const QByteArray id = detectorId.toUtf8();
    return queryArray(
        takeCoreString(core_recent_fires(handle_, detectorId.isEmpty() ? nullptr : id.constData())));
}

QJsonObject CoreClient::copySettings(const QString& sourceId) const {
    if (handle_ == nullptr) {
        return {};
    }
    return parseObject(
        takeCoreString(core_source_settings_copy(handle_, sourceId.toUtf8().constData())));
}

QJsonObject CoreClient::copyStyle(const QString& layerId, const QStringList& parts) const {
    if (handle_ == nullptr) {
        return {};
    }
    return parseObject(takeCoreString(core_layer_style_copy(
        handle_, layerId.toUtf8().constData(), idListJson(parts).constData())));
}

QJsonObject CoreClient::copyTransform(const QString& layerId) const {
    if (handle_ == nullptr) {
        return {};
    }
    return parseObject(
        takeCoreString(core_layer_transform_copy(handle_, layerId.toUtf8().constData())));
}

QJsonObject CoreClient::pasteFilters(const QString& fromId, const QStringList& layerIds) const {
    if (handle_ == nullptr) {
        return {};
    }
    return parseObject(takeCoreString(core_filters_paste_plan(
        handle_, fromId.toUtf8().constData(), idListJson(layerIds).constData())));
}

QJsonObject CoreClient::pasteSettings(const QJsonObject& settings,
                                      const QStringList& sourceIds) const {
    if (handle_ == nullptr) {
        return {};
    }
    return parseObject(takeCoreString(core_source_settings_paste_plan(
        handle_, compactObject(settings).constData(), idListJson(sourceIds).constData())));
}

QJsonObject CoreClient::pasteStyle(const QJsonObject& style, const QStringList& layerIds) const {
    if (handle_ == nullptr) {
        return {};
    }
    return parseObject(takeCoreString(core_layer_style_paste_plan(
        handle_, compactObject(style).constData(), idListJson(layerIds).constData())));
}

QJsonObject CoreClient::pasteTransform(const QJsonObject& transform,
                                       const QStringList& layerIds) const {
    if (handle_ == nullptr) {
        return {};
    }
    return parseObject(takeCoreString(core_layer_transform_paste_plan(
        handle_, compactObject(transform).constData(), idListJson(layerIds).constData())));
}

QJsonObject CoreClient::replaceSource(const QJsonObject& request) const {
    if (handle_ == nullptr) {
        return {};
    }
    return parseObject(
        takeCoreString(core_layer_replace_source_plan(handle_, compactObject(request).constData())));
}

QString CoreClient::hotkeyProblem() const {
    if (handle_ == nullptr) {
        return {};
    }
    const QJsonObject status = parseObject(takeCoreString(core_hotkeys_status(handle_)));
    return status.value("available").toBool(true) ? QString() : status.value("error").toString();
}

QJsonObject CoreClient::viewerMixPlan(bool cutterPlus, int layers, int kbps) const {
    if (handle_ == nullptr) {
        return {};
    }
    const QJsonObject plan = parseObject(
        takeCoreString(core_viewer_mix_plan(handle_, cutterPlus ? 1 : 0, layers, kbps)));
    return plan.contains("error") ? QJsonObject() : plan;
}

QJsonObject CoreClient::soundPlan(const QString& sourceId) const {
    return newSourcePlan(sourceId);
}

QJsonArray CoreClient::smartDefaults(const QStringList& sourceIds, bool folders) const {
    if (handle_ == nullptr) {
        return {};
    }
    return queryArray(takeCoreString(core_audio_smart_defaults_plan(
        handle_, idListJson(sourceIds).constData(), folders ? 1 : 0)));
}

QJsonObject CoreClient::sourceTypeInfo(const QString& typeId, const QString& name) {
    return parseObject(takeCoreString(core_audio_placement_suggest(
        typeId.toUtf8().constData(), name.toUtf8().constData())));
}

}  // namespace tandra
