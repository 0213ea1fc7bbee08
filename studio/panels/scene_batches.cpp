#include "panels/scene_batches.h"

#include <QCoreApplication>

#include "core/state_readers.h"
#include "sources/source_names.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("ScenesPanel", text);
}

// The place in the scene list just after `id` (dividers count), or -1 at the end.
int placeAfter(const StateReaders& state, const QString& id) {
    const int at = static_cast<int>(state.sceneOrder().indexOf(id));
    return at < 0 ? -1 : at + 1;
}

}  // namespace

Batch addSceneBatch(const StateReaders& state, const QString& sceneId, const QString& afterId) {
    QJsonObject command{
        {"cmd", "create_scene"}, {"id", sceneId}, {"name", uniqueName(state, tr("Scene"))}};
    if (const int at = placeAfter(state, afterId); at >= 0) {
        command.insert("index", at);
    }
    return {tr("Add scene"), {command}};
}

Batch duplicateSceneBatch(const StateReaders& state, const QString& sceneId, const QString& newId) {
    if (state.scene(sceneId).isEmpty()) {
        return {};
    }
    QJsonObject command{
        {"cmd", "duplicate_scene"},
        {"scene", sceneId},
        {"id", newId},
        {"name", uniqueName(state, tr("%1 copy").arg(state.displayName(sceneId)))}};
    if (const int at = placeAfter(state, sceneId); at >= 0) {
        command.insert("index", at);
    }
    return {tr("Duplicate scene"), {command}};
}

Batch sceneMoveBatch(const QStringList& order, const QString& sceneId, const QString& targetId,
                     int where) {
    const int from = static_cast<int>(order.indexOf(sceneId));
    if (from < 0 || sceneId == targetId) {
        return {};
    }
    QStringList rest = order;
    rest.removeAt(from);
    int to = static_cast<int>(rest.size());
    if (where == 1 || where == 2) {
        const int target = static_cast<int>(rest.indexOf(targetId));
        if (target < 0) {
            return {};
        }
        to = where == 1 ? target : target + 1;
    } else if (where != 3) {
        return {};
    }
    if (to == from) {
        return {};
    }
    return {tr("Reorder scenes"),
            {QJsonObject{{"cmd", "move_scene"}, {"scene", sceneId}, {"to_index", to}}}};
}

Batch deleteSceneBatch(const StateReaders& state, const QString& sceneId,
                       const QJsonObject& release) {
    if (state.scene(sceneId).isEmpty()) {
        return {};
    }
    Batch batch{tr("Delete %1").arg(state.displayName(sceneId)),
                {QJsonObject{{"cmd", "delete_node"}, {"id", sceneId}}}};
    if (!release.isEmpty()) {
        batch.commands.append(release);
    }
    return batch;
}

}  // namespace tandra
