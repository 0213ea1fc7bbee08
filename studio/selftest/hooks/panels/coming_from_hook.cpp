#include "selftest/hooks/panels/coming_from_hook.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "panels/scenes_panel.h"
#include "selftest/harness/menu_pieces.h"
#include "selftest/harness/steps.h"
#include "theme/reorder_list.h"

namespace tandra::selftest {

namespace {

constexpr int kComingFromMissing = 5;
constexpr int kComingFromFailed = 6;
constexpr int kEntryCheckAfterMs = 500;
constexpr int kComingFromAfterMs = 900;

struct ComingFromRun {
    ScenesPanel* panel = nullptr;
    CoreClient* client = nullptr;
    QString onAir;
    QString divider;
    QString newScene;
    QString second;
    QString folder;
    std::shared_ptr<QStringList> failures;
};

QString scenesText(const char* text) {
    return QCoreApplication::translate("tandra::ScenesPanel", text);
}

// Every entry's text, a separator written "|".
QStringList comingFromTexts(const QMenu* menu) {
    QStringList texts;
    if (menu != nullptr) {
        for (const QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        }
    }
    return texts;
}

QMenu* submenuStartingWith(const QMenu* menu, const QString& prefix) {
    if (menu != nullptr) {
        for (QAction* action : menu->actions()) {
            if (action->menu() != nullptr && action->text().startsWith(prefix)) {
                return action->menu();
            }
        }
    }
    return nullptr;
}

QAction* plainAction(const QMenu* menu, const QString& text) {
    if (menu != nullptr) {
        for (QAction* action : menu->actions()) {
            if (action->menu() == nullptr && action->text() == text) {
                return action;
            }
        }
    }
    return nullptr;
}

QString firstEntryText(const QMenu* menu) {
    return menu != nullptr && !menu->actions().isEmpty() ? menu->actions().first()->text() : QString();
}

QString doubledAmpersands(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString labelOf(const char* type) {
    return CoreClient::transitionLabel(CoreClient::transitionInfo(QString::fromLatin1(type), 500));
}

void comingFromCheck(const ComingFromRun& run) {
    CoreClient& client = *run.client;
    const StateReaders& state = client.readers();
    QStringList& failures = *run.failures;
    const auto fail = [&failures](bool held, const QString& failure) {
        if (!held) {
            failures << failure;
        }
    };
    const QString section = scenesText("Section: %1").arg(QStringLiteral("Gaming"));
    {
        auto menu = std::make_unique<QMenu>();
        QMenu* coming = run.panel->addComingFromMenu(menu.get(), run.newScene);
        const QStringList texts = comingFromTexts(coming);
        QStringList expected{section, QStringLiteral("|")};
        for (const QString& id : state.sceneOrder()) {
            if (id != run.newScene && id != run.divider && !state.scene(id).isEmpty()) {
                expected << doubledAmpersands(state.displayName(id));
            }
        }
        fail(texts == expected,
             QStringLiteral("listed [%1], not [%2]").arg(texts.join(", "), expected.join(", ")));
        coming->adjustSize();
        fail(savePicture(coming, run.folder + "/menu.png"), QStringLiteral("menu snapshot"));
        QAction* move = plainAction(submenuTitled(coming, QStringLiteral("R&&D")), labelOf("move"));
        fail(move != nullptr, QStringLiteral("no Move in R&D's picker"));
        if (move != nullptr) {
            move->trigger();
        }
    }
    fail(state.pairTransition(run.second, run.newScene).value("type").toString() == "move",
         QStringLiteral("R&D's pick didn't set its pair"));
    fail(state.sceneTransitionIn(run.newScene).isEmpty(), QStringLiteral("the scene's own changed"));
    {
        auto menu = std::make_unique<QMenu>();
        QMenu* coming = run.panel->addComingFromMenu(menu.get(), run.newScene);
        fail(submenuStartingWith(coming, QStringLiteral("R&&D (")) != nullptr,
             QStringLiteral("R&D isn't marked: [%1]").arg(comingFromTexts(coming).join(", ")));
        QAction* fade = plainAction(submenuTitled(coming, section), labelOf("fade"));
        fail(fade != nullptr, QStringLiteral("no Fade in the section's picker"));
        if (fade != nullptr) {
            fade->trigger();
        }
    }
    fail(state.pairTransition(run.divider, run.newScene).value("type").toString() == "fade",
         QStringLiteral("the section's pick didn't set its rule"));
    {
        auto menu = std::make_unique<QMenu>();
        QMenu* coming = run.panel->addComingFromMenu(menu.get(), run.newScene);
        QString inherited = scenesText("The section's (%1)").arg(QString());
        inherited.chop(1);
        const QString second = firstEntryText(submenuStartingWith(coming, QStringLiteral("R&&D (")));
        fail(second.startsWith(inherited), "R&D's inherited choice reads " + second);
        const QString above = firstEntryText(submenuTitled(coming, doubledAmpersands(state.displayName(run.onAir))));
        fail(!above.startsWith(inherited), QStringLiteral("a scene above the divider inherits the section's"));
        QAction* clear = nullptr;
        for (QAction* action : coming->actions()) {
            if (action->text() == scenesText("Clear all (%1)").arg(2)) {
                clear = action;
            }
        }
        fail(clear != nullptr, QStringLiteral("no \"Clear all (2)\": [%1]").arg(comingFromTexts(coming).join(", ")));
        if (clear != nullptr) {
            clear->trigger();
        }
    }
    fail(state.transitionPairs().isEmpty(), QStringLiteral("Clear all left some"));
    client.undo();
    fail(state.transitionPairs().size() == 2, QStringLiteral("one undo didn't bring both back"));
    client.transact(QStringLiteral("Delete divider"),
                    QJsonArray{QJsonObject{{"cmd", "delete_node"}, {"id", run.divider}}});
    fail(state.pairTransition(run.divider, run.newScene).isEmpty(), QStringLiteral("the deleted divider's rule stayed"));
    fail(state.pairTransition(run.second, run.newScene).value("type").toString() == "move",
         QStringLiteral("R&D's own pair went with the divider"));
    if (failures.isEmpty()) {
        qInfo().noquote() << "coming-from: ok";
        endRun(0);
        return;
    }
    qInfo().noquote() << "coming-from: FAIL " + failures.join("; ");
    endRun(kComingFromFailed);
}

void armComingFrom(HookFrame& frame, const QString& folder) {
    QDir().mkpath(folder);
    ComingFromRun run;
    run.panel = frame.window->findChild<ScenesPanel*>();
    auto* list = run.panel != nullptr ? run.panel->findChild<ReorderList*>() : nullptr;
    if (list == nullptr) {
        QTimer::singleShot(0, frame.app, [] { endRun(kComingFromMissing); });
        return;
    }
    CoreClient& client = *frame.client;
    run.client = frame.client;
    run.folder = folder;
    run.failures = std::make_shared<QStringList>();
    run.onAir = client.readers().programScene();
    run.divider = CoreClient::newId();
    run.newScene = CoreClient::newId();
    run.second = CoreClient::newId();
    const qsizetype n = client.readers().sceneOrder().size();
    client.transact(QStringLiteral("Set up"),
                    QJsonArray{QJsonObject{{"cmd", "create_scene_divider"}, {"id", run.divider}, {"name", "Gaming"}, {"index", n}},
                               QJsonObject{{"cmd", "create_scene"}, {"id", run.newScene}, {"name", "Just Chatting"}, {"index", n + 1}},
                               QJsonObject{{"cmd", "create_scene"}, {"id", run.second}, {"name", "R&D"}, {"index", n + 2}}});
    QListWidgetItem* row = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole + 1).toString() == run.newScene) {
            row = list->item(i);
        }
    }
    if (row == nullptr) {
        QTimer::singleShot(0, frame.app, [] { endRun(kComingFromMissing); });
        return;
    }
    const std::shared_ptr<QStringList> failures = run.failures;
    QTimer::singleShot(kEntryCheckAfterMs, frame.app, [failures] { checkComingFromMenu(*failures); });
    // Asked once the loop runs, as a right-click would be; a menu shown with its own loop
    // returns here only after the check above closed it.
    const QPoint centre = list->visualItemRect(row).center();
    QTimer::singleShot(0, list, [list, centre] { emit list->customContextMenuRequested(centre); });
    QTimer::singleShot(kComingFromAfterMs, frame.app, [run] { comingFromCheck(run); });
}

}  // namespace

HookRow comingFromHook() {
    HookRow row;
    row.name = QStringLiteral("--coming-from");
    row.value = ValueKind::Path;
    row.editsCollection = true;
    row.exitCodes = {0, kComingFromMissing, kComingFromFailed};
    row.arm = [](HookFrame& frame, const QString& value) { armComingFrom(frame, value); };
    return row;
}

}  // namespace tandra::selftest
