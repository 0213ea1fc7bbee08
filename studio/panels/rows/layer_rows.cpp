#include "panels/rows/layer_rows.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/state_readers.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/geometry/source_kinds.h"

namespace tandra {
namespace {

bool isSceneLayer(const QJsonObject& item) {
    return item.value("content").toObject().value("kind").toString() == QLatin1String("scene");
}

void fillRows(const StateReaders& state, const SceneGeometry& geometry, const QJsonArray& items,
              int depth, const QString& parent, const QStringList& path,
              const QSet<QString>& expanded, QList<LayerRow>* rows) {
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject item = items.at(i).toObject();
        const QJsonObject content = item.value("content").toObject();
        const QString kind = content.value("kind").toString();
        LayerRow row{item.value("id").toString(), depth, parent, path};
        row.visible = item.value("visible").toBool(true);
        row.locked = item.value("locked").toBool(false);
        row.clipped = isClippedToBelow(items, static_cast<int>(i));
        row.clipBase = isClipBase(items, static_cast<int>(i));
        row.fullCanvas = item.value("placement").toObject().value("kind").toString() ==
                         QLatin1String("full_canvas");
        if (kind == QLatin1String("divider")) {
            row.typeId = kind;
            row.text = item.value("label").toString();
        } else if (kind == QLatin1String("scene")) {
            row.typeId = kind;
            row.nestedScene = content.value("scene").toString();
            row.text = state.displayName(row.nestedScene);
            row.sceneState = expanded.contains(row.id) && depth < kNestingLimit ? 1 : 0;
        } else {
            const QString source = content.value("source").toString();
            row.sourceId = source;
            row.typeId = state.source(source).value("type_id").toString();
            row.text = state.displayName(source);
        }
        rows->append(row);
        if (row.sceneState == 1) {
            fillRows(state, geometry, geometry.layoutItems(row.nestedScene), depth + 1,
                     row.nestedScene, path + QStringList{row.id}, expanded, rows);
        }
    }
}

void fillInputs(const StateReaders& state, const SceneGeometry& geometry, const QJsonArray& items,
                int depth, const QSet<QString>& expanded, QJsonArray* levels, QJsonObject* nodes) {
    levels->append(items);
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        const QJsonObject content = item.value("content").toObject();
        const bool scene = isSceneLayer(item);
        const QString node = content.value(scene ? "scene" : "source").toString();
        if (!node.isEmpty()) {
            nodes->insert(node, QJsonArray{state.displayName(node),
                                           scene ? QStringLiteral("scene")
                                                 : state.source(node).value("type_id").toString()});
        }
        if (scene && depth < kNestingLimit && expanded.contains(item.value("id").toString())) {
            fillInputs(state, geometry, geometry.layoutItems(node), depth + 1, expanded, levels,
                       nodes);
        }
    }
}

}  // namespace

QList<LayerRow> layerRows(const StateReaders& state, const QString& sceneId,
                          const QJsonArray& items, const QSet<QString>& expanded) {
    QList<LayerRow> rows;
    const SceneGeometry geometry(state, 0);
    fillRows(state, geometry, items, 0, sceneId, {}, expanded, &rows);
    return rows;
}

QByteArray layerRowInputs(const StateReaders& state, const QString& sceneId,
                          const QJsonArray& items, const QSet<QString>& expanded) {
    QJsonArray levels;
    QJsonObject nodes;
    const SceneGeometry geometry(state, 0);
    fillInputs(state, geometry, items, 0, expanded, &levels, &nodes);
    QStringList open(expanded.begin(), expanded.end());
    open.sort();
    const QString canvas = state.editCanvas().value("id").toString();
    return QJsonDocument(QJsonObject{{"scene", sceneId},
                                     {"vertical", state.editingVertical()},
                                     {"layout", state.hasLayout(sceneId, canvas)},
                                     {"open", QJsonArray::fromStringList(open)},
                                     {"levels", levels},
                                     {"nodes", nodes}})
        .toJson(QJsonDocument::Compact);
}

bool isClippedToBelow(const QJsonArray& items, int index) {
    return clippedToBelow(items, index);
}

bool isClipBase(const QJsonArray& items, int index) {
    auto clips = [&](qsizetype at) {
        return items.at(at).toObject().value("clip").toObject().value("to_below").toBool(false);
    };
    if (index < 0 || index >= items.size() || clips(index)) {
        return false;
    }
    for (qsizetype above = index + 1; above < items.size(); ++above) {
        const QString kind =
            items.at(above).toObject().value("content").toObject().value("kind").toString();
        if (kind != QLatin1String("divider")) {
            return clips(above);
        }
    }
    return false;
}

}  // namespace tandra
