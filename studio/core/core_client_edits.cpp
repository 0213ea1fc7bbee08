// The edits several windows share, the commands layer actions add to their batches, the
// reconnect of a device source and the chrome's names of transitions.

#include <QJsonDocument>
#include <QSet>

#include <algorithm>

#include "core/core_client.h"
#include "core/core_string.h"
#include "core/transition_labels.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

QJsonValue orNull(const QJsonObject& object) {
    return object.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(object);
}

}  // namespace

bool CoreClient::setDefaultTransition(const QJsonObject& transition) {
    if (transition == readers_.defaultTransition()) {
        return true;
    }
    return transact(tr("Transition: %1").arg(transitionLabel(transition)),
                    QJsonArray{QJsonObject{{"cmd", "set_transition"}, {"transition", transition}}});
}

bool CoreClient::setSceneTransition(const QString& sceneId, const QJsonObject& transition) {
    if (transition == readers_.sceneTransitionIn(sceneId)) {
        return true;
    }
    const QString scene = readers_.displayName(sceneId);
    const QString label =
        transition.isEmpty()
            ? tr("%1 uses the default transition").arg(scene)
            : tr("%1 comes on air with %2").arg(scene, transitionLabel(transition));
    return transact(label, QJsonArray{QJsonObject{{"cmd", "set_scene_transition"},
                                                  {"scene", sceneId},
                                                  {"transition", orNull(transition)}}});
}

bool CoreClient::setPairTransition(const QString& fromId, const QString& toId,
                                   const QJsonObject& transition) {
    if (transition == readers_.pairTransition(fromId, toId)) {
        return true;
    }
    // The "from" end may be a section of the scene list.
    QString from = readers_.displayName(fromId);
    for (const QJsonValue& value : readers_.collection().value("scene_dividers").toArray()) {
        const QJsonObject divider = value.toObject();
        if (divider.value("id").toString() == fromId) {
            const QString name = divider.value("name").toString().trimmed();
            from = name.isEmpty() ? tr("a section") : divider.value("name").toString();
            break;
        }
    }
    const QString to = readers_.displayName(toId);
    const QString label =
        transition.isEmpty()
            ? tr("%1 from %2 plays its usual transition").arg(to, from)
            : tr("%1 from %2 comes on air with %3").arg(to, from, transitionLabel(transition));
    return transact(label, QJsonArray{QJsonObject{{"cmd", "set_pair_transition"},
                                                  {"from", fromId},
                                                  {"to", toId},
                                                  {"transition", orNull(transition)}}});
}

bool CoreClient::setVerticalCanvas(bool on) {
    const QJsonObject vertical = readers_.verticalCanvas();
    const bool active = !readers_.activeVerticalCanvas().isEmpty();
    if (on == active) {
        return true;
    }
    if (!on) {
        return transact(tr("Vertical canvas off"),
                        QJsonArray{QJsonObject{{"cmd", "set_canvas_presence"},
                                               {"canvas", vertical.value("id").toString()},
                                               {"presence", "hidden"}}});
    }
    if (!vertical.isEmpty()) {
        return transact(tr("Vertical canvas on"),
                        QJsonArray{QJsonObject{{"cmd", "set_canvas_presence"},
                                               {"canvas", vertical.value("id").toString()},
                                               {"presence", "active"}}});
    }
    const QJsonObject fps = readers_.mainCanvas().value("fps").toObject();
    const qint64 num = fps.value("num").toInteger(60);
    const qint64 den = fps.value("den").toInteger(1);
    return transact(
        tr("Vertical canvas on"),
        QJsonArray{QJsonObject{{"cmd", "add_canvas"},
                               {"id", newId()},
                               {"role", "vertical"},
                               {"resolution", QJsonArray{1080, 1920}},
                               {"fps", QJsonObject{{"num", num}, {"den", den < 2 ? 1 : den}}}}});
}

bool CoreClient::setVerticalProgram(const QString& sceneId) {
    const QString canvas = readers_.verticalCanvas().value("id").toString();
    if (canvas.isEmpty()) {
        return false;
    }
    if (sceneId == readers_.verticalPinnedScene()) {
        return true;
    }
    const QJsonObject program = sceneId.isEmpty()
                                    ? QJsonObject{{"kind", "follow_main"}}
                                    : QJsonObject{{"kind", "pinned"}, {"scene", sceneId}};
    const QString label = sceneId.isEmpty()
                              ? tr("Vertical follows the scene on air")
                              : tr("Pin vertical to %1").arg(readers_.displayName(sceneId));
    return transact(label,
                    QJsonArray{QJsonObject{
                        {"cmd", "set_canvas_program"}, {"canvas", canvas}, {"program", program}}});
}

bool CoreClient::setVcamScene(const QString& sceneId) {
    if (sceneId == readers_.vcamScene()) {
        return true;
    }
    const QString label = sceneId.isEmpty()
                              ? tr("Camera sends what's on air")
                              : tr("Camera sends %1").arg(readers_.displayName(sceneId));
    const QJsonValue scene = sceneId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(sceneId);
    return transact(label, QJsonArray{QJsonObject{{"cmd", "set_vcam_scene"}, {"scene", scene}}});
}

QJsonArray CoreClient::ensureLayoutCommand(const QString& sceneId) const {
    if (!readers_.editingVertical()) {
        return {};
    }
    const QString vertical = readers_.activeVerticalCanvas().value("id").toString();
    if (readers_.hasLayout(sceneId, vertical)) {
        return {};
    }
    return {QJsonObject{
        {"cmd", "create_layout"},
        {"scene", sceneId},
        {"canvas", vertical},
        {"from", QJsonObject{{"kind", "copy_from"},
                             {"canvas", readers_.mainCanvas().value("id").toString()}}}}};
}

QJsonArray CoreClient::removeItemCommands(const QStringList& itemIds) const {
    QJsonArray commands;
    for (const QString& id : itemIds) {
        commands.append(QJsonObject{{"cmd", "remove_item"}, {"item", id}});
    }
    const QJsonObject release = releaseCommand(itemIds, QString());
    if (!release.isEmpty()) {
        commands.append(release);
    }
    return commands;
}

QJsonObject CoreClient::releaseCommand(const QStringList& itemIds, const QString& sceneId) const {
    const QSet<QString> items(itemIds.begin(), itemIds.end());
    QJsonArray sources;
    QSet<QString> listed;
    for (const QJsonValue& sceneValue : readers_.collection().value("scenes").toArray()) {
        const QJsonObject scene = sceneValue.toObject();
        const bool wholeScene = !sceneId.isEmpty() && scene.value("id").toString() == sceneId;
        const QJsonObject layouts = scene.value("layouts").toObject();
        for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
            for (const QJsonValue& itemValue : layout->toObject().value("items").toArray()) {
                const QJsonObject item = itemValue.toObject();
                const QString source = item.value("content").toObject().value("source").toString();
                if (source.isEmpty() ||
                    (!wholeScene && !items.contains(item.value("id").toString()))) {
                    continue;
                }
                if (!listed.contains(source)) {
                    listed.insert(source);
                    sources.append(source);
                }
            }
        }
    }
    if (sources.isEmpty()) {
        return {};
    }
    return {{"cmd", "release_sources"}, {"sources", sources}};
}

QStringList CoreClient::targetsFor(const QString& itemId) const {
    if (itemId.isEmpty()) {
        return {};
    }
    return readers_.existingItems(layerSelection_.contains(itemId) ? layerSelection_
                                                                   : QStringList{itemId});
}

QString CoreClient::reconnectSource(const QString& sourceId) {
    if (!handle_) {
        return tr("Studio isn't ready yet");
    }
    const QJsonObject answer =
        parseObject(takeCoreString(core_source_reconnect(handle_, sourceId.toUtf8().constData())));
    refresh();
    return answer.value("error").toString();
}

bool CoreClient::offersReconnect(const QString& error) {
    return !error.isEmpty() && core_error_asks_reconnect(error.toUtf8().constData()) == 1;
}

QString CoreClient::transitionLabel(const QJsonObject& transition) {
    return tandra::transitionLabel(transition, &CoreClient::packName);
}

QJsonArray CoreClient::transitionPack() {
    static const QJsonArray catalog = [] {
        const QJsonDocument document =
            QJsonDocument::fromJson(takeCoreString(core_transition_packs()));
        return document.isArray() ? document.array() : QJsonArray();
    }();
    return catalog;
}

QJsonObject CoreClient::transitionInfo(const QString& type, int durationMs) {
    const QJsonObject answer = parseObject(takeCoreString(core_transition_describe(
        type.toUtf8().constData(), static_cast<uint32_t>(std::max(durationMs, 0)))));
    return answer.contains("error") ? QJsonObject() : answer;
}

QString CoreClient::packName(const QString& packId) {
    for (const QJsonValue& value : transitionPack()) {
        const QJsonObject entry = value.toObject();
        if (entry.value("id").toString() == packId) {
            return entry.value("name").toString();
        }
    }
    return packId;
}

}  // namespace tandra
