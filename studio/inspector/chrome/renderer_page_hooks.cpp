#include "inspector/chrome/renderer_page_hooks.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "inspector/inspector_panel.h"
#include "panels/menus/scene_refresh.h"

namespace tandra {

void installRendererPageHooks(InspectorPanel& panel, std::function<TandraRenderer*()> renderer) {
    const auto state = [renderer](const QString& sourceId) -> QJsonObject {
        TandraRenderer* drawing = renderer ? renderer() : nullptr;
        if (drawing == nullptr) {
            return {};
        }
        const QJsonObject report =
            QJsonDocument::fromJson(
                takeCoreString(core_renderer_source_status(drawing, sourceId.toUtf8().constData())))
                .object();
        const QString problem = report.value("message").toString();
        if (problem.isEmpty()) {
            return {};
        }
        return {{"state", "failed"}, {"message", problem}, {"can_reload", webPageReloadAvailable()}};
    };
    const auto reload = [](const QString& sourceId) { return reloadWebPage(sourceId); };
    panel.setPageHooks(state, reload);
}

}  // namespace tandra
