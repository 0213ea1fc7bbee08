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
        QJsonObject info =
            QJsonDocument::fromJson(
                takeCoreString(core_web_page_info(drawing, sourceId.toUtf8().constData())))
                .object();
        if (info.value("state").toString() != "failed") {
            return {};
        }
        info.insert("can_reload", info.value("can_reload").toBool() && webPageReloadAvailable());
        return info;
    };
    const auto reload = [](const QString& sourceId) { return reloadWebPage(sourceId); };
    panel.setPageHooks(state, reload);
}

}  // namespace tandra
