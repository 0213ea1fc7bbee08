#include "selftest/hooks/panels/panel_hooks.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "core/core_client.h"
#include "panels/layers_panel.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/panels/clean_up_sources_hook.h"
#include "selftest/hooks/panels/coming_from_hook.h"
#include "selftest/hooks/panels/duplicate_scene_hook.h"
#include "selftest/hooks/panels/dynamic_library_hooks.h"
#include "selftest/hooks/panels/move_layer_hook.h"
#include "selftest/hooks/panels/multi_select_hook.h"
#include "selftest/hooks/panels/style_copy_hooks.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"

namespace tandra::selftest {

namespace {

constexpr int kLayers = 30;
constexpr int kToggledLayer = 10;  // the eleventh
constexpr int kToggleAtMs = 900;
constexpr int kReportAfterMs = 400;

void addColourLayers(CoreClient& client) {
    for (int added = 0; added < kLayers; ++added) {
        const StateReaders& state = client.readers();
        client.transact(QStringLiteral("Add color"),
                        newSourceValues(client, QStringLiteral("tandra.color"),
                                        uniqueName(state, QStringLiteral("Layer")), {}, false, {state.editScene()}));
    }
}

void setVisible(CoreClient& client, const QString& item, bool visible) {
    client.transact(visible ? QStringLiteral("Show") : QStringLiteral("Hide"),
                    QJsonArray{QJsonObject{{"cmd", "set_item_visible"},
                                           {"item", item},
                                           {"visible", visible},
                                           {"animate", false}}});
}

}  // namespace

std::vector<HookRow> panelHooks() {
    HookRow scroll;
    scroll.name = QStringLiteral("--layers-scroll");
    scroll.value = ValueKind::Flag;
    scroll.run = RunKind::Picture;
    scroll.editsCollection = true;
    scroll.exitCodes = {0, 4, 8};
    scroll.arm = [](HookFrame& frame, const QString&) {
        CoreClient* client = frame.client;
        QWidget* window = frame.window;
        addColourLayers(*client);
        window->show();
        QTimer::singleShot(kToggleAtMs, window, [client, window] {
            auto* panel = window->findChild<LayersPanel*>();
            QListWidget* list = panel != nullptr ? panel->list() : nullptr;
            if (list == nullptr) {
                endRun(4);
                return;
            }
            QScrollBar* bar = list->verticalScrollBar();
            bar->setValue(bar->maximum() / 2);
            const int before = bar->value();
            const StateReaders& state = client->readers();
            const QJsonArray items = state.editItems(state.editScene());
            if (items.size() > kToggledLayer) {
                const QString item = items.at(kToggledLayer).toObject().value("id").toString();
                setVisible(*client, item, false);
                setVisible(*client, item, true);
            }
            QTimer::singleShot(kReportAfterMs, window, [list, before] {
                QScrollBar* after = list->verticalScrollBar();
                qInfo().noquote() << "layers-scroll: before" << before << "after" << after->value() << "max"
                                  << after->maximum();
                endRun(after->value() == before && before > 0 ? 0 : 8);
            });
        });
    };
    return {scroll, dynamicLibraryHook(), styleCopyHook(), multiSelectHook(), moveLayerHook(), comingFromHook(),
            duplicateSceneHook(), cleanUpSourcesHook()};
}

}  // namespace tandra::selftest
