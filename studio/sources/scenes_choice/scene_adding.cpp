#include "sources/scenes_choice/scene_adding.h"

#include "core/core_client.h"
#include "sources/layer_placement.h"
#include "sources/new_source_values.h"
#include "sources/scenes_choice/add_to_scenes_dialog.h"

namespace tandra {

QString scenesLabel(const QString& label, int scenes) {
    return scenes < 2 ? label : addToScenesText("%1 to %2 scenes").arg(label).arg(scenes);
}

QStringList scenesForExisting(QWidget* parent, const CoreClient& core, const QString& kind,
                              const QString& id) {
    const bool scene = kind == QLatin1String("scene");
    const AddToScenesRequest request{
        core.readers().displayName(id),
        scene ? QStringLiteral("scene") : core.readers().source(id).value("type_id").toString(),
        QJsonObject{{"kind", kind}, {kind, id}}, true};
    return chooseScenes(parent, core, request, -1);
}

QStringList scenesForNewSource(QWidget* parent, const CoreClient& core, const QString& typeId,
                               const QString& name) {
    // The fresh id only asks the scenes their question: no scene holds it yet.
    const AddToScenesRequest request{
        name, typeId, QJsonObject{{"kind", "source"}, {"source", CoreClient::newId()}}, true};
    return chooseScenes(parent, core, request, -1);
}

bool sendExistingToScenes(CoreClient& core, const QString& label, const QString& kind,
                          const QString& id, const QStringList& scenes) {
    if (scenes.isEmpty()) {
        return false;
    }
    return core.transact(scenesLabel(label, static_cast<int>(scenes.size())),
                         placementCommands(core, kind, id, scenes));
}

bool sendNewSourceToScenes(CoreClient& core, const QString& label, const QString& typeId,
                           const QString& name, const QJsonObject& values, bool withSound,
                           const QStringList& scenes) {
    if (scenes.isEmpty()) {
        return false;
    }
    return core.transact(scenesLabel(label, static_cast<int>(scenes.size())),
                         newSourceValues(core, typeId, name, values, withSound, scenes));
}

bool addExistingToScenes(QWidget* parent, CoreClient& core, const QString& label,
                         const QString& kind, const QString& id) {
    return sendExistingToScenes(core, label, kind, id, scenesForExisting(parent, core, kind, id));
}

bool addNewSourceToScenes(QWidget* parent, CoreClient& core, const QString& label,
                          const QString& typeId, const QString& name, const QJsonObject& values,
                          bool withSound) {
    return sendNewSourceToScenes(core, label, typeId, name, values, withSound,
                                 scenesForNewSource(parent, core, typeId, name));
}

bool addSourceToScenes(QWidget* parent, CoreClient& core, const QString& sourceId) {
    const QString name = core.readers().displayName(sourceId);
    const AddToScenesRequest request{name,
                                     core.readers().source(sourceId).value("type_id").toString(),
                                     QJsonObject{{"kind", "source"}, {"source", sourceId}}, false};
    const QStringList chosen = chooseScenes(parent, core, request, -1);
    if (chosen.isEmpty()) {
        return false;
    }
    const QString label = chosen.size() == 1
                              ? addToScenesText("Add %1").arg(name)
                              : addToScenesText("Add %1 to %2 scenes").arg(name).arg(chosen.size());
    return core.transact(label, placementCommands(core, "source", sourceId, chosen));
}

}  // namespace tandra
