#include "mixer/scene_filter.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/state_readers.h"

namespace tandra {
namespace {

constexpr int kDeepest = 16;

void walk(const StateReaders& state, const QString& canvasId, const QString& sceneId, int depth,
          QSet<QString>& visited, QSet<QString>& sources) {
    if (sceneId.isEmpty() || depth > kDeepest || visited.contains(sceneId)) {
        return;
    }
    visited.insert(sceneId);
    QJsonArray items = state.layoutItems(canvasId, sceneId);
    if (items.isEmpty()) {
        items = state.mainItems(sceneId);
    }
    for (const auto& value : items) {
        const QJsonObject content = value.toObject().value("content").toObject();
        const QString kind = content.value("kind").toString();
        if (kind == QLatin1String("scene")) {
            walk(state, canvasId, content.value("scene").toString(), depth + 1, visited, sources);
        } else if (kind == QLatin1String("source")) {
            sources.insert(content.value("source").toString());
        }
    }
}

bool holds(const QJsonArray& items, const QString& sourceId) {
    for (const auto& value : items) {
        const QJsonObject content = value.toObject().value("content").toObject();
        if (content.value("kind").toString() == QLatin1String("source") &&
            content.value("source").toString() == sourceId) {
            return true;
        }
    }
    return false;
}

}  // namespace

SceneUsage sceneUsage(const StateReaders& state, const QString& sourceId) {
    SceneUsage usage;
    const QString vertical = state.verticalCanvas().value("id").toString();
    for (const QString& scene : state.sceneOrder()) {
        if (state.isDivider(scene)) {
            continue;
        }
        ++usage.scenes;
        if (holds(state.mainItems(scene), sourceId) ||
            (!vertical.isEmpty() && state.hasLayout(scene, vertical) &&
             holds(state.layoutItems(vertical, scene), sourceId))) {
            ++usage.holding;
        }
    }
    return usage;
}

QSet<QString> onAirSources(const StateReaders& state) {
    QSet<QString> sources;
    {
        QSet<QString> visited;
        walk(state, state.mainCanvas().value("id").toString(), state.programScene(), 0, visited,
             sources);
    }
    const QJsonObject vertical = state.activeVerticalCanvas();
    if (!vertical.isEmpty()) {
        const QString canvasId = vertical.value("id").toString();
        const QString scene =
            state.collection().value("program").toObject().value(canvasId).toString();
        QSet<QString> visited;
        walk(state, canvasId, scene.isEmpty() ? state.programScene() : scene, 0, visited, sources);
    }
    for (const auto& value : state.collection().value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        if (source.value("type_id").toString() == QLatin1String("tandra.split_row") &&
            sources.contains(source.value("owner").toString())) {
            sources.insert(source.value("id").toString());
        }
    }
    return sources;
}

}  // namespace tandra
