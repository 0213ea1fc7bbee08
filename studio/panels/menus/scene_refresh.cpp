#include "panels/menus/scene_refresh.h"

#include <QJsonObject>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "ffi/tandra_core.h"
#include "web/page_actions.h"

namespace tandra {
namespace {

constexpr int kDeepest = 16;

void walkLayouts(const StateReaders& state, const QString& sceneId, QStringList* webPages,
                 QStringList* devices, QSet<QString>* seen, QSet<QString>* visited, int depth) {
    const QJsonObject layouts = state.scene(sceneId).value("layouts").toObject();
    for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
        collectSceneSources(state, layout->toObject().value("items").toArray(), webPages, devices,
                            seen, visited, depth);
    }
}

}  // namespace

void collectSceneSources(const StateReaders& state, const QJsonArray& items, QStringList* webPages,
                         QStringList* devices, QSet<QString>* seen, QSet<QString>* visited,
                         int depth) {
    for (const QJsonValue& value : items) {
        const QJsonObject content = value.toObject().value("content").toObject();
        if (content.value("kind").toString() == QLatin1String("scene")) {
            const QString nested = content.value("scene").toString();
            if (depth < kDeepest && !visited->contains(nested)) {
                visited->insert(nested);
                walkLayouts(state, nested, webPages, devices, seen, visited, depth + 1);
            }
            continue;
        }
        const QString sourceId = content.value("source").toString();
        if (sourceId.isEmpty() || seen->contains(sourceId)) {
            continue;
        }
        const QJsonObject source = state.source(sourceId);
        if (source.value("type_id").toString() == QLatin1String("tandra.browser")) {
            seen->insert(sourceId);
            webPages->append(sourceId);
        } else if (StateReaders::isDeviceSource(source)) {
            seen->insert(sourceId);
            devices->append(sourceId);
        }
    }
}

void sceneSources(const StateReaders& state, const QString& sceneId, QStringList* webPages,
                  QStringList* devices) {
    QSet<QString> seen;
    QSet<QString> visited{sceneId};
    walkLayouts(state, sceneId, webPages, devices, &seen, &visited, 0);
}

bool needsReconnect(const QString& status) {
    return CoreClient::offersReconnect(status);
}

void setWebPageReloader(std::function<bool(const QString&)> reloader) {
    webreload::setHandler(std::move(reloader));
}

bool webPageReloadAvailable() {
    return webreload::available();
}

bool reloadWebPage(const QString& sourceId) {
    return webreload::reloaded(sourceId);
}

void installWebPageReloader(std::function<TandraRenderer*()> renderer) {
    setWebPageReloader([renderer = std::move(renderer)](const QString& sourceId) {
        TandraRenderer* drawing = renderer ? renderer() : nullptr;
        return drawing != nullptr && core_web_reload(drawing, sourceId.toUtf8().constData()) == 1;
    });
}

}  // namespace tandra
