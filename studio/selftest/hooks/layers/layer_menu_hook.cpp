#include "selftest/hooks/layers/layer_menu_hook.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "preview/widget/layer_menu_filler.h"
#include "selftest/harness/menu_actions.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {
namespace {
// Named within, so that a unity batch's other files' local names never meet these.
namespace layer_menu {

constexpr int kStepMs = 700;
constexpr int kNoLayer = 5;
constexpr int kFailed = 6;
const QPoint kMenuAt{240, 240};

QString sourceOf(const QJsonValue& item) {
    return item.toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("source")).toString();
}

QJsonArray editedItems(const CoreClient& client) {
    return client.readers().editItems(client.readers().editScene());
}

// The copy "Duplicate" made: the same kind and settings as the original source under another name.
bool duplicatedLast(const QJsonObject& original, const QJsonObject& lastSource) {
    return !original.isEmpty() && !lastSource.isEmpty() &&
           lastSource.value(QStringLiteral("type_id")) == original.value(QStringLiteral("type_id")) &&
           lastSource.value(QStringLiteral("props")) == original.value(QStringLiteral("props")) &&
           lastSource.value(QStringLiteral("name")) != original.value(QStringLiteral("name"));
}

// "Show again (same source)" after "Duplicate": two layers more than at the start, exactly two of
// them showing the original source.
bool shownAgain(const QJsonArray& before, const QJsonArray& after, const QString& sourceId) {
    const auto showing = std::count_if(after.begin(), after.end(),
                                       [&](const QJsonValue& item) { return sourceOf(item) == sourceId; });
    return after.size() == before.size() + 2 && showing == 2;
}

// The menu pictured, its two entries used and the verdict told.
void useMenu(CoreClient* client, const QPointer<QMenu>& menu, const QString& path, const QJsonArray& before) {
    if (menu.isNull()) {
        qWarning().noquote() << "layer-menu: missing actions 0 0";
        endRun(kFailed);
        return;
    }
    const bool saved = savePicture(menu.data(), path);
    QAction* duplicate = findActionByText(menu.data(), QObject::tr("Duplicate"));
    QAction* again = findActionByText(menu.data(), QObject::tr("Show again (same source)"));
    if (duplicate == nullptr || again == nullptr) {
        qWarning().noquote() << "layer-menu: missing actions" << int(duplicate != nullptr) << int(again != nullptr);
        menu->close();
        endRun(kFailed);
        return;
    }
    const QString original = sourceOf(before.last());
    const QJsonObject originalSource = client->readers().source(original);
    duplicate->trigger();
    flushEvents();
    const QJsonArray duplicated = editedItems(*client);
    const QJsonObject copy = client->readers().source(sourceOf(duplicated.last()));
    const bool copied = duplicatedLast(originalSource, copy);
    again->trigger();
    flushEvents();
    const bool shown = shownAgain(before, editedItems(*client), original);
    menu->close();
    qInfo().noquote() << "layer-menu: snapshot" << int(saved) << "| duplicate" << int(copied)
                      << copy.value(QStringLiteral("name")).toString() << "| show again" << int(shown);
    endRun(saved && copied && shown ? 0 : kFailed);
}

void arm(HookFrame& frame, const QString&) {
    if (frame.client == nullptr || frame.window == nullptr) {
        QTimer::singleShot(0, frame.app, [] { endRun(3); });
        return;
    }
    const QJsonArray before = editedItems(*frame.client);
    if (before.isEmpty()) {
        QTimer::singleShot(0, frame.app, [] { endRun(kNoLayer); });
        return;
    }
    auto* menu = new QMenu(frame.window);
    fillLayerMenuFor(menu, before.last().toObject().value(QStringLiteral("id")).toString());
    menu->popup(frame.window->mapToGlobal(kMenuAt));
    QTimer::singleShot(kStepMs, frame.app,
                       [client = frame.client, shown = QPointer<QMenu>(menu), path = frame.picturePath, before] {
                           useMenu(client, shown, path, before);
                       });
}

}  // namespace layer_menu
}  // namespace

HookRow layerMenuHook() {
    HookRow row;
    row.name = QStringLiteral("--layer-menu");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    // Its entries add a source and two layers to what the collection holds.
    row.editsCollection = true;
    row.exitCodes = {0, 3, layer_menu::kNoLayer, layer_menu::kFailed};
    row.arm = layer_menu::arm;
    return row;
}

}  // namespace tandra::selftest
