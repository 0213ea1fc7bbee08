#include "inspector/plugins/plugin_hosting.h"

#include <QPointer>

#include "core/core_client.h"
#include "inspector/plugins/plugin_shared_controls.h"
#include "sources/plugins/plugin_section.h"

namespace tandra {

void installPluginHosting() {
    FiltersSection::setPluginSettingsMaker(pluginFilterSettings);
    setPluginControlMaker(sharedPluginControl);
}

PluginSection* pluginSourceSection(CoreClient& client, const QString& sourceId,
                                   const QString& typeId, QWidget* host) {
    auto* section = new PluginSection(client, sourceId, typeId, host);
    section->setObjectName(QStringLiteral("PluginSection"));
    // An undo or another window's edit shows on the controls; nothing is sent back.
    QObject::connect(&client, &CoreClient::changed, section, &PluginSection::refresh);
    return section;
}

PluginFilterSettings pluginFilterSettings(CoreClient* client, const QString& filterId,
                                          const QString& typeId, QWidget* card,
                                          const QString& ownerId) {
    if (client == nullptr || filterId.isEmpty()) {
        return {};
    }
    auto* section = new PluginSection(*client, filterId, typeId, card, {}, ownerId);
    section->setObjectName(QStringLiteral("PluginSection"));
    const QPointer<PluginSection> shown(section);
    return {section, [shown] {
                if (shown) {
                    shown->refresh();
                }
            }};
}

}  // namespace tandra
