#include "selftest/hooks/panels/style_copy_hooks.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "looks/border_library_dialog.h"
#include "looks/border_store.h"
#include "panels/layers_panel.h"
#include "panels/style_clipboard.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {

namespace {

constexpr int kMenuAfterMs = 700;
constexpr int kSubmenuAfterMs = 400;
constexpr int kPresetsAfterMs = 500;

QJsonObject colour(double r, double g, double b) {
    return {{"r", r}, {"g", g}, {"b", b}, {"a", 1}};
}

QJsonObject goldLook() {
    return {{"shape", "rounded"},
            {"radius", 28},
            {"border",
             QJsonObject{{"width", 8},
                         {"colors", QJsonArray{colour(0.96, 0.89, 0.71), colour(0.85, 0.6, 0.42)}},
                         {"angle", 45},
                         {"glow", 10},
                         {"motion", "still"},
                         {"period_ms", 2000}}}};
}

QJsonObject lookOfItem(const CoreClient& client, const QString& id) {
    const StateReaders& state = client.readers();
    for (const QJsonValue& item : state.editItems(state.editScene())) {
        if (item.toObject().value("id").toString() == id) {
            return item.toObject().value("look").toObject();
        }
    }
    return {};
}

QMenu* submenuOf(QMenu* menu, const char* text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == QCoreApplication::translate("QObject", text) && action->menu()) {
            return action->menu();
        }
    }
    return nullptr;
}

void arm(HookFrame& frame, const QString& folder) {
    QDir().mkpath(folder);
    CoreClient& client = *frame.client;
    const StateReaders& state = client.readers();
    QStringList free;
    for (const QJsonValue& value : state.editItems(state.editScene())) {
        const QJsonObject item = value.toObject();
        if (item.value("content").toObject().value("kind").toString() != "divider" &&
            item.value("placement").toObject().value("kind").toString() == "free") {
            free << item.value("id").toString();
        }
    }
    if (free.size() < 2) {
        // Armed before the event loop runs: the code is given once it does.
        QTimer::singleShot(0, frame.app, [] { endRun(5); });
        return;
    }
    const QString top = free.last();
    const QString target = free.at(free.size() - 2);
    client.transact(QStringLiteral("Gold border"),
                    {QJsonObject{{"cmd", "set_item_look"}, {"item", top}, {"look", goldLook()}}});
    const QJsonObject before = lookOfItem(client, target);
    const bool copied = style::copy(client, top, style::allParts());
    const QString borderStatus = style::paste(client, {target}, {QStringLiteral("border")});
    const QJsonValue topBorder = lookOfItem(client, top).value("border");
    const bool borderPassed =
        !topBorder.isUndefined() && lookOfItem(client, target).value("border") == topBorder;
    const bool undoPassed = client.undo() && lookOfItem(client, target) == before;
    const QString allStatus = style::paste(client, {target}, {});
    const QJsonObject after = lookOfItem(client, target);
    const bool allPassed =
        after.value("border") == topBorder && after.value("radius").toDouble(0) == 28;
    borders::save({QStringLiteral("Race card"), goldLook(), false});
    qInfo().noquote() << "style-copy: copied" << trueOrFalse(copied) << "| border" << trueOrFalse(borderPassed)
                      << borderStatus << "| undo" << trueOrFalse(undoPassed) << "| all" << trueOrFalse(allPassed)
                      << allStatus;
    auto* panel = frame.window->findChild<LayersPanel*>();
    auto* menu = new QMenu(frame.window);
    if (panel != nullptr) {
        panel->fillLayerMenu(menu, target);
    }
    QWidget* window = frame.window;
    menu->popup(window->mapToGlobal(QPoint(240, 120)));
    const bool ok = copied && borderPassed && undoPassed && allPassed;
    QTimer::singleShot(kMenuAfterMs, frame.app, [window, menu, folder, ok] {
        bool pictured = savePicture(menu, QDir(folder).filePath("menu.png")) && ok;
        QMenu* copyMenu = submenuOf(menu, "Copy style");
        QMenu* pasteMenu = submenuOf(menu, "Paste style");
        if (copyMenu == nullptr || pasteMenu == nullptr) {
            endRun(6);
            return;
        }
        menu->hide();
        copyMenu->popup(window->mapToGlobal(QPoint(240, 120)));
        QTimer::singleShot(
            kSubmenuAfterMs, window, [window, copyMenu, pasteMenu, folder, pictured]() mutable {
                pictured = savePicture(copyMenu, QDir(folder).filePath("copy.png")) && pictured;
                copyMenu->hide();
                pasteMenu->popup(window->mapToGlobal(QPoint(240, 120)));
                QTimer::singleShot(kSubmenuAfterMs, window, [window, pasteMenu, folder, pictured] {
                    const bool pasted =
                        savePicture(pasteMenu, QDir(folder).filePath("paste.png")) && pictured;
                    pasteMenu->hide();
                    // The border presets, the one saved above chosen.
                    auto* presets = new BorderLibraryDialog(window, QStringLiteral("Race card"));
                    presets->show();
                    QTimer::singleShot(kPresetsAfterMs, window, [presets, folder, pasted] {
                        const bool all =
                            savePicture(presets, QDir(folder).filePath("presets.png")) && pasted;
                        presets->close();
                        endRun(all ? 0 : 6);
                    });
                });
            });
    });
}

}  // namespace

HookRow styleCopyHook() {
    HookRow row;
    row.name = QStringLiteral("--style-copy");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 5, 6};
    row.arm = [](HookFrame& frame, const QString& value) { arm(frame, value); };
    return row;
}

}  // namespace tandra::selftest
