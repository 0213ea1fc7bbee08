#include "selftest/hooks/preview/vertical_pin_hook.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "core/core_client.h"
#include "preview/canvases/canvas_area.h"
#include "preview/canvases/vertical_shows.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/steps.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"

namespace tandra::selftest {

namespace {

constexpr int kPinFailed = 12;
constexpr int kFollowAfterMs = 900;
constexpr int kPinMenuAfterMs = 500;
constexpr int kPinnedAfterMs = 400;
constexpr int kDeleteAfterMs = 900;
constexpr int kDeletedAfterMs = 400;
const QString kPinnedName = QStringLiteral("Just Chatting");

struct VerticalPinRun {
    QApplication* app = nullptr;
    QPointer<QWidget> window;
    CoreClient* client = nullptr;
    QPointer<CanvasArea> area;
    QString folder;
    QString onAir;     // the main canvas's scene on air when the check began
    QString newScene;  // "Just Chatting"
    std::shared_ptr<QStringList> failures;
};

void expectThat(const VerticalPinRun& run, bool held, const QString& failure) {
    if (!held) {
        run.failures->append(failure);
    }
}

QToolButton* pickerOf(const VerticalPinRun& run) {
    return run.area->verticalShowsButton();
}

QString followingText() {
    return QObject::tr("Vertical shows: scene on air");
}

QString pinnedText() {
    return QObject::tr("Pinned: %1").arg(kPinnedName);
}

QString verticalProgramKind(const CoreClient& client) {
    return client.readers().verticalCanvas().value("program").toObject().value("kind").toString();
}

void finishVerticalPin(const VerticalPinRun& run) {
    if (run.failures->isEmpty()) {
        qInfo().noquote() << "vertical-pin: ok";
        endRun(0);
        return;
    }
    qInfo().noquote() << "vertical-pin: FAIL\n  " + run.failures->join("\n  ");
    endRun(kPinFailed);
}

void afterDeletionStep(const VerticalPinRun& run) {
    const StateReaders& state = run.client->readers();
    QToolButton* picker = pickerOf(run);
    expectThat(run, state.verticalPinnedScene().isEmpty() && state.verticalProgramScene() == run.onAir,
               "still pinned after its scene was deleted");
    expectThat(run, picker->text() == followingText(), "chip says " + picker->text());
    QWidget* header = picker->parentWidget();
    if (auto* switcher = header->findChild<QToolButton*>()) {
        expectThat(run, switcher->width() >= switcher->sizeHint().width(), "the switcher is squeezed");
    }
    QLabel* note = run.area->deletedNotice();
    const QString noteText = note != nullptr ? note->text() : QString();
    expectThat(run,
               note != nullptr && note->isVisible() && noteText.contains(kPinnedName) &&
                   noteText.contains(QStringLiteral("deleted")),
               "no note: " + noteText);
    savePicture(run.window, run.folder + "/deleted.png");
    savePicture(header, run.folder + "/deleted-header.png");
    run.client->undo();
    expectThat(run, run.client->readers().verticalPinnedScene() == run.newScene && picker->text() == pinnedText(),
               "undo didn't bring the scene and its pin back");
    finishVerticalPin(run);
}

void deleteStep(const VerticalPinRun& run) {
    expectThat(run, savePicture(run.window, run.folder + "/pinned.png"), "pinned snapshot");
    savePicture(pickerOf(run)->parentWidget(), run.folder + "/pinned-header.png");
    run.client->setEditingVertical(false);
    run.client->transact(QStringLiteral("Delete scene"),
                         QJsonArray{QJsonObject{{"cmd", "delete_node"}, {"id", run.newScene}}});
    QTimer::singleShot(kDeletedAfterMs, run.app, [run] { afterDeletionStep(run); });
}

void pinnedStep(const VerticalPinRun& run) {
    CoreClient& client = *run.client;
    const StateReaders& state = client.readers();
    QToolButton* picker = pickerOf(run);
    expectThat(run, state.verticalPinnedScene() == run.newScene && verticalProgramKind(client) == "pinned",
               "not pinned to Just Chatting");
    expectThat(run, state.programScene() == run.onAir, "the main canvas switched");
    expectThat(run, state.verticalProgramScene() == run.newScene, "vertical doesn't show its pinned scene");
    expectThat(run, picker->text() == pinnedText(), "chip says " + picker->text());
    expectThat(run, picker->property("pinned").toBool(), "chip not styled pinned");
    client.undo();
    expectThat(run, state.verticalPinnedScene().isEmpty() && picker->text() == followingText(),
               "undo didn't let it follow again");
    client.redo();
    expectThat(run, state.verticalPinnedScene() == run.newScene, "redo didn't pin it again");
    client.setEditingVertical(true);
    expectThat(run, state.editScene() == run.newScene, "editing vertical edits " + state.displayName(state.editScene()));
    const bool added = client.transact(
        QStringLiteral("Add color"),
        newSourceValues(client, QStringLiteral("tandra.color"), uniqueName(state, QStringLiteral("Vertical card")),
                        QJsonObject{{"color", typedColor(QColor(212, 175, 55, 255))}}, false, {}));
    expectThat(run, added, "adding a layer to the pinned scene was refused");
    const QString vertical = state.activeVerticalCanvas().value("id").toString();
    expectThat(run, state.layoutItems(vertical, run.newScene).size() == 1,
               "the new layer isn't on Just Chatting's vertical layout");
    expectThat(run, state.layoutItems(vertical, run.onAir).isEmpty() && state.mainItems(run.onAir).size() == 3,
               "the scene on air changed");
    for (PreviewWidget* preview : run.window->findChildren<PreviewWidget*>()) {
        const QString expected = preview->isVertical() ? run.newScene : run.onAir;
        expectThat(run, preview->editedScene() == expected,
                   QStringLiteral("%1 preview shows %2")
                       .arg(preview->isVertical() ? QStringLiteral("vertical") : QStringLiteral("main"),
                            state.displayName(preview->editedScene())));
    }
    QMenu shows;
    fillVerticalShowsMenu(&shows, client);
    int weight = 0;
    for (const QAction* action : shows.actions()) {
        if (action->isChecked()) {
            weight += action->text() == kPinnedName ? 1 : 100;
        }
    }
    expectThat(run, weight == 1, "Settings' Vertical shows doesn't check Just Chatting alone");
    QTimer::singleShot(kDeleteAfterMs, run.app, [run] { deleteStep(run); });
}

void pickerMenuStep(const VerticalPinRun& run) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    QAction* pick = nullptr;
    QAction* follow = nullptr;
    if (menu != nullptr) {
        for (QAction* action : menu->actions()) {
            if (!action->text().isEmpty()) {
                texts << action->text();
            }
            if (action->text() == kPinnedName) {
                pick = action;
            }
            if (action->text() == QObject::tr("The scene on air (follows the main canvas)")) {
                follow = action;
            }
        }
    }
    expectThat(run, menu != nullptr && savePicture(menu, run.folder + "/menu.png"), "menu snapshot");
    expectThat(run, follow != nullptr && follow->isChecked(),
               QStringLiteral("follow isn't there and checked: [%1]").arg(texts.join(", ")));
    expectThat(run, pick != nullptr && !pick->isChecked(),
               QStringLiteral("no Just Chatting to pick: [%1]").arg(texts.join(", ")));
    if (menu != nullptr) {
        menu->close();
    }
    if (pick != nullptr) {
        pick->trigger();
    }
    // Armed once the menu is closed, whether or not its opening waited for it.
    QTimer::singleShot(kPinnedAfterMs, run.app, [run] { pinnedStep(run); });
}

void followingStep(const VerticalPinRun& run) {
    QToolButton* picker = pickerOf(run);
    expectThat(run, picker->isVisible(), "the picker isn't showing");
    expectThat(run, picker->text() == followingText(), "picker says " + picker->text());
    expectThat(run, !picker->property("pinned").toBool(), "styled pinned while following");
    expectThat(run, run.client->readers().verticalProgramScene() == run.onAir,
               "vertical doesn't show the scene on air");
    QTimer::singleShot(kPinMenuAfterMs, run.app, [run] { pickerMenuStep(run); });
    picker->showMenu();
}

}  // namespace

HookRow verticalPinHook() {
    HookRow row;
    row.name = QStringLiteral("--vertical-pin");
    row.value = ValueKind::Path;
    row.editsCollection = true;
    row.exitCodes = {0, kPinFailed};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QDir().mkpath(folder);
        VerticalPinRun run;
        run.app = frame.app;
        run.window = frame.window;
        run.client = frame.client;
        run.area = frame.window->findChild<CanvasArea*>();
        run.folder = folder;
        run.failures = std::make_shared<QStringList>();
        const StateReaders& state = frame.client->readers();
        if (run.area == nullptr || run.area->verticalShowsButton() == nullptr ||
            state.activeVerticalCanvas().isEmpty()) {
            // Armed before the event loop runs: the code is given once it does.
            QTimer::singleShot(0, frame.app, [] { endRun(kPinFailed); });
            return;
        }
        run.onAir = state.programScene();
        run.newScene = CoreClient::newId();
        frame.client->transact(QStringLiteral("Scene"), QJsonArray{QJsonObject{
                                                           {"cmd", "create_scene"}, {"id", run.newScene}, {"name", kPinnedName}}});
        QTimer::singleShot(kFollowAfterMs, frame.app, [run] { followingStep(run); });
    };
    return row;
}

}  // namespace tandra::selftest
