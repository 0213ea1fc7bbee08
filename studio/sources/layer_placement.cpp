#include "sources/layer_placement.h"

#include "core/core_client.h"
#include "preview/geometry/scene_geometry.h"

namespace tandra {

QJsonObject newItemRecord(const CoreClient& core, const QString& kind, const QString& nodeId) {
    const double aspect = editCanvasAspect(core.readers());
    const QString key = kind == QLatin1String("scene") ? QStringLiteral("scene")
                                                        : QStringLiteral("source");
    return {{"id", CoreClient::newId()},
            {"scene_item_id", 0},
            {"content", QJsonObject{{"kind", kind}, {key, nodeId}}},
            {"label", QJsonValue::Null},
            {"visible", true},
            {"locked", false},
            {"placement",
             QJsonObject{{"kind", "free"},
                         {"transform", QJsonObject{{"pos", QJsonArray{aspect * 0.5, 0.5}},
                                                   {"anchor", QJsonArray{0.5, 0.5}},
                                                   {"scale", QJsonArray{1.0, 1.0}},
                                                   {"rotation", 0.0},
                                                   {"bounds", QJsonValue::Null}}}}},
            {"crop", QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}},
            {"blend", "normal"},
            {"pin_top", false}};
}

QJsonArray placementCommands(const CoreClient& core, const QString& kind, const QString& nodeId,
                             const QStringList& scenes) {
    const StateReaders& state = core.readers();
    const QString editScene = state.editScene();
    const QString canvas = state.editCanvas().value("id").toString();
    const QJsonObject item = newItemRecord(core, kind, nodeId);
    if (scenes.isEmpty() || (scenes.size() == 1 && scenes.first() == editScene)) {
        QJsonArray commands = core.ensureLayoutCommand(editScene);
        commands.append(QJsonObject{
            {"cmd", "add_item"}, {"scene", editScene}, {"canvas", canvas}, {"item", item}});
        return commands;
    }
    return QJsonArray{QJsonObject{{"cmd", "add_to_scenes"},
                                  {"canvas", canvas},
                                  {"scenes", QJsonArray::fromStringList(scenes)},
                                  {"item", item},
                                  {"place", "centered"}}};
}

}  // namespace tandra
