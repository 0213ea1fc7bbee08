#include "core/layer_lookup.h"

#include <QJsonObject>

#include <deque>

namespace tandra {

namespace {

constexpr int kDeepestLevel = 16;

struct Level {
    QString scene;
    QStringList path;
};

}  // namespace

std::optional<FoundLayer> findLayerNamed(const StateReaders& state, const QString& canvasId,
                                         const QString& sceneId, const QString& name) {
    std::deque<Level> waiting{{sceneId, {}}};
    while (!waiting.empty()) {
        const Level level = std::move(waiting.front());
        waiting.pop_front();
        for (const QJsonValue& value : state.layoutItems(canvasId, level.scene)) {
            const QJsonObject item = value.toObject();
            const QJsonObject content = item.value("content").toObject();
            const bool nested = content.value("kind").toString() == QLatin1String("scene");
            const QString shown = nested ? content.value("scene").toString() : content.value("source").toString();
            const QString id = item.value("id").toString();
            if (!shown.isEmpty() && state.displayName(shown) == name) {
                return FoundLayer{id, level.path};
            }
            // Sixteen levels in all: the scene itself and fifteen below it.
            if (nested && level.path.size() + 1 < kDeepestLevel) {
                QStringList path = level.path;
                path.append(id);
                waiting.push_back({shown, path});
            }
        }
    }
    return std::nullopt;
}

}  // namespace tandra
