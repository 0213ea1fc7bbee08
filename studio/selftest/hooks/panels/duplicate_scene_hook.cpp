#include "selftest/hooks/panels/duplicate_scene_hook.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "panels/scenes_panel.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/steps.h"
#include "theme/reorder_list.h"

namespace tandra::selftest {

namespace {

constexpr int kDuplicateMissing = 5;
constexpr int kDuplicateFailed = 6;
constexpr int kDuplicateMenuAfterMs = 600;
constexpr int kDuplicatePickAfterMs = 500;
constexpr int kDuplicateCopyAfterMs = 400;
constexpr int kDuplicateUndoAfterMs = 300;
constexpr int kDuplicateReportAfterMs = 500;
const QString kDuplicateNeighbourName = QStringLiteral("Just Chatting");

struct DuplicateRun {
    QApplication* app = nullptr;
    QPointer<QWidget> window;
    QPointer<ScenesPanel> panel;
    QPointer<QListWidget> list;
    CoreClient* client = nullptr;
    QString folder;
    QString original;
    QString neighbour;
    QString copy;
    qsizetype sourcesBefore = 0;
    QJsonObject collectionBefore;
    QStringList failures;

    void expect(bool held, const QString& failure) { selftest::expect(failures, held, failure); }
};
using DuplicatePtr = std::shared_ptr<DuplicateRun>;

QString duplicateScenesText(const char* text) {
    return QCoreApplication::translate("tandra::ScenesPanel", text);
}

QJsonObject withoutCopiedLayerMembers(QJsonObject layer) {
    for (const char* member : {"id", "reveal", "motion"}) {
        layer.remove(QLatin1String(member));
    }
    return layer;
}

bool sameSceneLayers(const CoreClient& client, const QString& a, const QString& b) {
    return sameLayers(client.readers().editItems(a), client.readers().editItems(b));
}

qsizetype duplicateSourceCount(const CoreClient& client) {
    return client.readers().collection().value("sources").toArray().size();
}

void duplicateReport(const DuplicatePtr& run) {
    run->expect(savePicture(run->window, run->folder + "/studio.png"), QStringLiteral("studio snapshot"));
    if (run->failures.isEmpty()) {
        qInfo().noquote() << "duplicate-scene: ok";
        endRun(0);
        return;
    }
    qInfo().noquote() << "duplicate-scene: FAIL " + run->failures.join("; ");
    endRun(kDuplicateFailed);
}

void duplicateUndoAndStudioStep(const DuplicatePtr& run) {
    CoreClient& client = *run->client;
    const StateReaders& state = client.readers();
    const QString name = state.displayName(run->original);
    run->expect(savePicture(run->window, run->folder + "/after.png"), QStringLiteral("after snapshot"));
    savePicture(run->panel, run->folder + "/scenes-panel.png");
    client.undo();
    const QJsonObject after = state.collection();
    run->expect(after.value("scene_order") == run->collectionBefore.value("scene_order") &&
                    after.value("scenes") == run->collectionBefore.value("scenes"),
                QStringLiteral("undo left something behind"));
    client.redo();
    if (run->panel == nullptr) {
        run->expect(false, QStringLiteral("the scenes panel went"));
        QTimer::singleShot(kDuplicateReportAfterMs, run->app, [run] { duplicateReport(run); });
        return;
    }
    const QString copyOfCopy = run->panel->duplicateScene(run->copy);
    const QString second = name + QStringLiteral(" (copy 2)");
    run->expect(state.displayName(copyOfCopy) == second,
                "a copy of the copy is named " + state.displayName(copyOfCopy));
    client.undo();
    client.setStudioMode(true);
    const QString studioCopy = run->panel->duplicateScene(run->original);
    run->expect(!studioCopy.isEmpty(), QStringLiteral("no copy in Studio mode"));
    run->expect(state.previewScene() == studioCopy, QStringLiteral("Studio mode: the copy isn't in the preview"));
    run->expect(state.programScene() == run->original, QStringLiteral("Studio mode: the copy went on air"));
    run->expect(sameSceneLayers(client, run->original, studioCopy), QStringLiteral("Studio mode: the layers differ"));
    run->expect(state.displayName(studioCopy) == second, "Studio mode: named " + state.displayName(studioCopy));
    QTimer::singleShot(kDuplicateReportAfterMs, run->app, [run] { duplicateReport(run); });
}

void duplicateCopyCheck(const DuplicatePtr& run) {
    const CoreClient& client = *run->client;
    const StateReaders& state = client.readers();
    run->copy = sceneAfter(state.collection(), run->original);
    const QString name = state.displayName(run->original);
    const QString expected = name + QStringLiteral(" (copy)");
    if (run->copy.isEmpty() || run->copy == run->neighbour) {
        run->expect(false, QStringLiteral("no copy right below the original"));
    } else {
        run->expect(state.displayName(run->copy) == expected, "named " + state.displayName(run->copy));
        run->expect(state.programScene() == run->original, QStringLiteral("the copy went on air"));
        run->expect(state.previewScene().isEmpty(), QStringLiteral("Studio mode turned on"));
        run->expect(sameSceneLayers(client, run->original, run->copy), QStringLiteral("the layers differ"));
        run->expect(duplicateSourceCount(client) == run->sourcesBefore, QStringLiteral("new sources were made"));
        run->expect(state.sceneTransitionIn(run->copy) == state.sceneTransitionIn(run->original),
                    QStringLiteral("its own transition didn't come"));
        const int row = run->list != nullptr ? rowOfScene(*run->list, run->copy) : -1;
        run->expect(run->list != nullptr && row == run->list->currentRow(),
                    QStringLiteral("the copy isn't picked in the list"));
        const QListWidgetItem* current = run->list != nullptr ? run->list->currentItem() : nullptr;
        if (current != nullptr) {
            run->expect(current->text() == expected, "the picked row reads " + current->text());
        }
    }
    QTimer::singleShot(kDuplicateUndoAfterMs, run->app, [run] { duplicateUndoAndStudioStep(run); });
}

void duplicateMenuCheck(const DuplicatePtr& run) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    QAction* duplicate = nullptr;
    if (menu != nullptr) {
        for (QAction* action : menu->actions()) {
            if (action->text().isEmpty()) {
                continue;
            }
            texts << action->text();
            if (action->text() == duplicateScenesText("Duplicate")) {
                duplicate = action;
            }
        }
    }
    run->expect(menu != nullptr && savePicture(menu, run->folder + "/menu.png"), QStringLiteral("menu snapshot"));
    if (duplicate != nullptr) {
        run->expect(texts.lastIndexOf(duplicate->text()) == texts.indexOf(duplicateScenesText("Rename")) + 1 &&
                        texts.contains(duplicateScenesText("Rename")),
                    QStringLiteral("Duplicate isn't next to Rename"));
    } else {
        run->expect(false, QStringLiteral("no Duplicate in the menu: [%1]").arg(texts.join(", ")));
    }
    if (menu != nullptr) {
        menu->close();
    }
    if (duplicate != nullptr) {
        duplicate->trigger();
    }
}

void duplicateOpenMenu(const DuplicatePtr& run) {
    const int row = run->list != nullptr ? rowOfScene(*run->list, run->original) : -1;
    if (row < 0) {
        run->expect(false, QStringLiteral("no row for the scene"));
        qInfo().noquote() << "duplicate-scene: FAIL " + run->failures.join("; ");
        endRun(kDuplicateFailed);
        return;
    }
    QTimer::singleShot(kDuplicatePickAfterMs, run->app, [run] { duplicateMenuCheck(run); });
    // The menu runs its own loop: this returns once the check above has closed it.
    emit run->list->customContextMenuRequested(run->list->visualItemRect(run->list->item(row)).center());
    QTimer::singleShot(kDuplicateCopyAfterMs, run->app, [run] { duplicateCopyCheck(run); });
}

void armDuplicateScene(HookFrame& frame, const QString& folder) {
    QDir().mkpath(folder);
    auto run = std::make_shared<DuplicateRun>();
    run->app = frame.app;
    run->window = frame.window;
    run->client = frame.client;
    run->folder = folder;
    run->panel = frame.window->findChild<ScenesPanel*>();
    run->list = run->panel != nullptr ? run->panel->findChild<ReorderList*>() : nullptr;
    if (run->list == nullptr) {
        // Armed before the event loop runs: the code is given once it does.
        QTimer::singleShot(0, frame.app, [] { endRun(kDuplicateMissing); });
        return;
    }
    CoreClient& client = *frame.client;
    const StateReaders& state = client.readers();
    run->original = state.programScene();
    run->neighbour = CoreClient::newId();
    client.transact(QStringLiteral("Scene"), QJsonArray{QJsonObject{
                                                 {"cmd", "create_scene"}, {"id", run->neighbour}, {"name", kDuplicateNeighbourName}}});
    const QJsonArray layers = state.editItems(run->original);
    if (layers.size() < 3) {
        QTimer::singleShot(0, frame.app, [] { endRun(kDuplicateMissing); });
        return;
    }
    client.transact(
        QStringLiteral("Set up"),
        QJsonArray{QJsonObject{{"cmd", "set_item_visible"}, {"item", layers.at(0).toObject().value("id")}, {"visible", false}},
                   QJsonObject{{"cmd", "set_item_locked"}, {"item", layers.at(1).toObject().value("id")}, {"locked", true}},
                   QJsonObject{{"cmd", "set_scene_transition"},
                               {"scene", run->original},
                               {"transition", QJsonObject{{"type", "fade"}, {"duration_ms", 450}}}}});
    run->sourcesBefore = duplicateSourceCount(client);
    run->collectionBefore = state.collection();
    QTimer::singleShot(kDuplicateMenuAfterMs, frame.app, [run] { duplicateOpenMenu(run); });
}

}  // namespace

int rowOfScene(const QListWidget& list, const QString& sceneId) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->data(ScenesPanel::kIdRole).toString() == sceneId) {
            return i;
        }
    }
    return -1;
}

bool sameLayers(const QJsonArray& a, const QJsonArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QJsonObject left = a.at(i).toObject();
        const QJsonObject right = b.at(i).toObject();
        if (left.value("id") == right.value("id") || withoutCopiedLayerMembers(left) != withoutCopiedLayerMembers(right)) {
            return false;
        }
    }
    return true;
}

HookRow duplicateSceneHook() {
    HookRow row;
    row.name = QStringLiteral("--duplicate-scene");
    row.value = ValueKind::Path;
    row.editsCollection = true;
    row.exitCodes = {0, kDuplicateMissing, kDuplicateFailed};
    row.arm = [](HookFrame& frame, const QString& folder) { armDuplicateScene(frame, folder); };
    return row;
}

}  // namespace tandra::selftest
