#include "selftest/hooks/mixer/drag_volume_folder.h"

#include <QApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QToolButton>

#include "core/core_client.h"
#include "diagnostics/window_trace.h"
#include "panels/layers_panel.h"
#include "panels/rebuild_counts.h"
#include "sources/layer_placement.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"

namespace tandra::selftest {
namespace {

constexpr int kChevronClicks = 6;

bool isFolderChevron(const QToolButton* button) {
    return button->isVisible() && button->size() == QSize(20, 20);
}

QString folderRebuiltList() {
    QStringList entries;
    for (auto it = rebuildCounts().cbegin(); it != rebuildCounts().cend(); ++it) {
        entries.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    }
    entries.sort();
    return entries.isEmpty() ? QStringLiteral("nothing") : entries.join(QStringLiteral(", "));
}

// A colour layer's commands moved into `scene`, without the layout the edited scene may need.
QJsonArray colourInto(CoreClient& client, const QString& scene) {
    QJsonArray moved;
    const QJsonArray commands = newSourceValues(client, QStringLiteral("tandra.color"),
                                                uniqueName(client.readers(), QStringLiteral("Inside")), QJsonObject{}, false, {});
    for (const QJsonValue& value : commands) {
        QJsonObject command = value.toObject();
        const QString cmd = command.value("cmd").toString();
        if (cmd == QLatin1String("create_layout")) {
            continue;
        }
        if (cmd == QLatin1String("add_item")) {
            command.insert("scene", scene);
        }
        moved.append(command);
    }
    return moved;
}

}  // namespace

bool addFolderScene(CoreClient& client) {
    const QString inner = CoreClient::newId();
    if (!client.transact(QStringLiteral("Add scene"),
                         QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", inner}, {"name", "Inner"}}})) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!client.transact(QStringLiteral("Add color"), colourInto(client, inner))) {
            return false;
        }
    }
    const QJsonArray inside = client.readers().mainItems(inner);
    if (inside.isEmpty() ||
        !client.transact(QStringLiteral("Lock"), QJsonArray{QJsonObject{{"cmd", "set_item_locked"},
                                                                         {"item", inside.first().toObject().value("id").toString()},
                                                                         {"locked", true}}})) {
        return false;
    }
    return client.transact(QStringLiteral("Nest"), placementCommands(client, QStringLiteral("scene"), inner, {}));
}

int clickFolderChevron(QWidget* main) {
    auto* layers = main != nullptr ? main->findChild<LayersPanel*>() : nullptr;
    QToolButton* chevron = nullptr;
    if (layers != nullptr) {
        for (QToolButton* button : layers->findChildren<QToolButton*>()) {
            if (isFolderChevron(button) && button->iconSize() == QSize(14, 14)) {
                chevron = button;
                break;
            }
        }
    }
    if (chevron == nullptr) {
        qWarning().noquote() << "drag-volume: no folder chevron";
        return 5;
    }
    rebuildCounts().clear();
    WindowTrace::instance().strayCount = 0;
    for (int i = 0; i < kChevronClicks; ++i) {
        // The last one each time: a click may rebuild the rows and make the button anew.
        QToolButton* last = nullptr;
        for (QToolButton* button : layers->findChildren<QToolButton*>()) {
            if (isFolderChevron(button)) {
                last = button;
            }
        }
        if (last != nullptr) {
            last->click();
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    qInfo().noquote() << "folder: rebuilt" << folderRebuiltList();
    const int stray = WindowTrace::instance().strayCount;
    qInfo().noquote() << "folder: unexpected windows shown" << stray;
    return stray != 0 ? 8 : 0;
}

}  // namespace tandra::selftest
