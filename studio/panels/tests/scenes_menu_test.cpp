// The scenes dock's add button and scene menu over a client in memory.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QAbstractItemDelegate>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "panels/scene_batches.h"
#include "panels/scenes_panel.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

QAction* menuEntry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// "New Scene" puts the new scene after the current one, on air in the same undo step, with its
// row open for its name.
TEST(ScenesMenu, ThePlusAddsASceneOnAirAfterTheCurrentOne) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    EXPECT_EQ(testing_support::popupLines([&] { panel.addButton()->click(); }),
              (QStringList{"New Scene", "New Divider"}));
    // The name being typed is given up, so the next entry finds the list as the scenes are.
    auto closeEditor = [&] {
        for (QLineEdit* editor : panel.list()->viewport()->findChildren<QLineEdit*>()) {
            emit panel.list()->itemDelegate()->closeEditor(editor,
                                                           QAbstractItemDelegate::RevertModelCache);
        }
        QTest::qWait(0);
    };
    ASSERT_TRUE(testing_support::pickFromPopup([&] { panel.addButton()->click(); }, "New Scene"));
    EXPECT_EQ(client.undoLabel(), "Add scene");
    QStringList order = client.readers().sceneOrder();
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order.at(0), ids.one);
    const QString first = order.at(1);
    EXPECT_EQ(client.readers().displayName(first), "Scene");
    EXPECT_EQ(client.readers().programScene(), first);
    ASSERT_NE(panel.list()->currentItem(), nullptr);
    EXPECT_EQ(panel.list()->currentItem()->data(ScenesPanel::kIdRole).toString(), first);
    // Its row is open for the name.
    QLineEdit* editor = panel.list()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Scene");
    closeEditor();
    // After the new scene on air, named on from the first.
    ASSERT_TRUE(testing_support::pickFromPopup([&] { panel.addButton()->click(); }, "New Scene"));
    order = client.readers().sceneOrder();
    ASSERT_EQ(order.size(), 4);
    EXPECT_EQ(order.at(1), first);
    EXPECT_EQ(client.readers().displayName(order.at(2)), "Scene 2");
    EXPECT_EQ(client.readers().programScene(), order.at(2));
    closeEditor();
    // One undo takes the scene and its going on air back together.
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.readers().sceneOrder().size(), 3);
    EXPECT_EQ(client.readers().programScene(), first);
    // A divider goes after the current row too.
    ASSERT_TRUE(testing_support::pickFromPopup([&] { panel.addButton()->click(); }, "New Divider"));
    EXPECT_EQ(client.undoLabel(), "Add divider");
    EXPECT_TRUE(client.readers().isDivider(client.readers().sceneOrder().at(2)));
}

TEST(ScenesMenu, EntriesActOnTheSceneTheMenuWasOpenedOn) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    QMenu menu;
    panel.fillSceneMenu(&menu, ids.two);
    // The current row changes before the entry is chosen.
    panel.list()->setCurrentRow(0);
    menuEntry(menu, "Duplicate")->trigger();
    EXPECT_EQ(client.undoLabel(), "Duplicate Two");
    const QStringList order = client.readers().sceneOrder();
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order.at(1), ids.two);
    EXPECT_EQ(client.readers().displayName(order.at(2)), "Two (copy)");
    EXPECT_EQ(client.readers().mainItems(order.at(2)).size(), 1);
}

QString currentRowId(const ScenesPanel& panel) {
    const QListWidgetItem* row = panel.list()->currentItem();
    return row != nullptr ? row->data(ScenesPanel::kIdRole).toString() : QString();
}

// A copy stays off air with its row picked until a click, a switch or studio mode; in studio
// mode it goes into the preview in the same undo step.
TEST(ScenesMenu, ADuplicateIsPickedOffAirOrPreviewedInStudioMode) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    QMenu menu;
    panel.fillSceneMenu(&menu, ids.one);
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->text().isEmpty()) {
            texts << action->text();
        }
    }
    ASSERT_GE(texts.indexOf("Rename"), 0) << texts.join(", ").toStdString();
    EXPECT_EQ(texts.indexOf("Duplicate"), texts.indexOf("Rename") + 1) << texts.join(", ").toStdString();

    EXPECT_EQ(panel.duplicateScene("no such scene"), "");
    const QString copy = panel.duplicateScene(ids.one);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(client.readers().sceneOrder().indexOf(copy), 1);
    EXPECT_EQ(client.readers().programScene(), ids.one);
    EXPECT_EQ(currentRowId(panel), copy);
    // An edit elsewhere rebuilds the list; the copy's row stays picked.
    ASSERT_TRUE(client.transact(
        "Rename", QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", ids.two}, {"name", "Later"}}}));
    EXPECT_EQ(currentRowId(panel), copy);
    // Switching scenes lets the row on air be the picked one again.
    ASSERT_TRUE(client.transact(
        "Switch", QJsonArray{QJsonObject{{"cmd", "set_program"},
                                         {"canvas", client.readers().mainCanvas().value("id")},
                                         {"scene", ids.two}}}));
    EXPECT_EQ(currentRowId(panel), ids.two);

    ASSERT_TRUE(client.setStudioMode(true));
    const QString previewed = panel.duplicateScene(ids.two);
    ASSERT_FALSE(previewed.isEmpty());
    EXPECT_EQ(client.readers().displayName(previewed), "Later (copy)");
    EXPECT_EQ(client.readers().previewScene(), previewed);
    EXPECT_EQ(client.readers().programScene(), ids.two);
    EXPECT_EQ(currentRowId(panel), previewed);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.readers().sceneOrder().indexOf(previewed), -1);
    EXPECT_NE(client.readers().previewScene(), previewed);
}

TEST(ScenesMenu, AddToCurrentSceneIsOfferedForAnotherScene) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    QMenu own;
    panel.fillSceneMenu(&own, ids.one);
    EXPECT_EQ(menuEntry(own, "Add to current scene"), nullptr);
    QMenu other;
    panel.fillSceneMenu(&other, ids.two);
    menuEntry(other, "Add to current scene")->trigger();
    EXPECT_EQ(client.undoLabel(), "Add Two");
    const QJsonArray items = client.readers().mainItems(ids.one);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).toObject().value("content").toObject(),
              (QJsonObject{{"kind", "scene"}, {"scene", ids.two}}));
}

// Deleting the scene on air puts another on air and releases the sources only it showed; the
// last scene can't be deleted.
TEST(ScenesMenu, DeletingASceneReleasesOnlyItsOwnSources) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    panel.setConfirm([](const QString&, const QString&) { return true; });
    QMenu menu;
    panel.fillSceneMenu(&menu, ids.one);
    menuEntry(menu, "Delete")->trigger();
    EXPECT_EQ(client.undoLabel(), "Delete One");
    EXPECT_EQ(client.readers().sceneOrder(), QStringList{ids.two});
    EXPECT_EQ(client.readers().programScene(), ids.two);
    EXPECT_TRUE(client.readers().source(testing_support::redSource).isEmpty());
    EXPECT_FALSE(client.readers().source(testing_support::blueSource).isEmpty());
    QMenu last;
    panel.fillSceneMenu(&last, ids.two);
    EXPECT_FALSE(menuEntry(last, "Delete")->isEnabled());
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.readers().sceneOrder().size(), 2);
    EXPECT_FALSE(client.readers().source(testing_support::redSource).isEmpty());
}

// A scene added before the one being renamed moves the rows; the name typed still goes to the
// scene whose row was being edited, and the list shows the change once the editor has closed.
TEST(ScenesMenu, ARenameBeingTypedSurvivesARemoteChange) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    panel.QWidget::show();
    ASSERT_TRUE(testing_support::exposed(&panel));
    QListWidgetItem* two = panel.list()->item(1);
    ASSERT_EQ(two->data(ScenesPanel::kIdRole).toString(), ids.two);
    panel.list()->editItem(two);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(testing_support::eventually(
        [&] { return (editor = panel.list()->findChild<QLineEdit*>()) != nullptr; }));
    ASSERT_TRUE(client.transact(
        "Elsewhere", QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                            {"id", "0192f3a0-7a5e-7000-8000-00000000a0f1"},
                                            {"name", "Zero"},
                                            {"index", 0}}}));
    EXPECT_EQ(panel.list()->item(1)->data(ScenesPanel::kIdRole).toString(), ids.two);
    EXPECT_EQ(panel.list()->findChild<QLineEdit*>(), editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Deux");
    // What the delegate does on Return: the typed text committed, then the editor closed.
    emit panel.list()->itemDelegate()->commitData(editor);
    emit panel.list()->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    EXPECT_EQ(client.readers().displayName(ids.two), "Deux");
    EXPECT_EQ(client.readers().displayName(ids.one), "One");
    ASSERT_TRUE(testing_support::eventually([&] { return panel.list()->count() == 3; }));
    EXPECT_EQ(panel.list()->item(0)->text(), "Zero");
    EXPECT_EQ(panel.list()->item(2)->text(), "Deux");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

QMenu* submenu(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text && action->menu()) {
            return action->menu();
        }
    }
    return nullptr;
}

// A transition picked for a scene comes into it from every other one; a pair's own one only
// from that scene; the usual entry takes either away again.
TEST(ScenesMenu, TransitionsIntoAScene) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    {
        QMenu menu;
        panel.fillSceneMenu(&menu, ids.two);
        QMenu* into = submenu(&menu, "Transition into this scene");
        ASSERT_NE(into, nullptr);
        EXPECT_TRUE(into->actions().first()->isChecked());
        QAction* fade =
            menuEntry(*into, CoreClient::transitionLabel(CoreClient::transitionInfo("fade", 300)));
        ASSERT_NE(fade, nullptr);
        fade->trigger();
    }
    EXPECT_EQ(client.readers().sceneTransitionIn(ids.two).value("type"), "fade");
    EXPECT_EQ(client.readers().sceneTransitionIn(ids.two).value("duration_ms"), 300);
    {
        QMenu menu;
        panel.fillSceneMenu(&menu, ids.two);
        QMenu* into = submenu(&menu, "Transition into this scene");
        QMenu* coming = submenu(into, "When coming from…");
        ASSERT_NE(coming, nullptr);
        QMenu* fromOne = submenu(coming, "One");
        ASSERT_NE(fromOne, nullptr);
        menuEntry(*fromOne, CoreClient::transitionLabel(CoreClient::transitionInfo("cut", 0)))
            ->trigger();
    }
    EXPECT_EQ(client.readers().pairTransition(ids.one, ids.two).value("type"), "cut");
    {
        // The scene with a pair of its own says which; a cut has no length to tell.
        QMenu menu;
        panel.fillSceneMenu(&menu, ids.two);
        QMenu* coming = submenu(submenu(&menu, "Transition into this scene"), "When coming from…");
        const QString cut = CoreClient::transitionLabel(CoreClient::transitionInfo("cut", 0));
        QMenu* fromOne = submenu(coming, "One (" + cut + ")");
        ASSERT_NE(fromOne, nullptr);
        menuEntry(*fromOne, CoreClient::transitionLabel(CoreClient::transitionInfo("fade", 0)))->trigger();
        const QJsonObject fade = client.readers().pairTransition(ids.one, ids.two);
        ASSERT_EQ(fade.value("type"), "fade");
        QMenu again;
        panel.fillSceneMenu(&again, ids.two);
        QMenu* comingAgain = submenu(submenu(&again, "Transition into this scene"), "When coming from…");
        EXPECT_NE(submenu(comingAgain, QString("One (%1, %2 ms)")
                                           .arg(CoreClient::transitionLabel(fade))
                                           .arg(fade.value("duration_ms").toInt())),
                  nullptr);
    }
    {
        QMenu menu;
        panel.fillSceneMenu(&menu, ids.two);
        submenu(&menu, "Transition into this scene")->actions().first()->trigger();
    }
    EXPECT_TRUE(client.readers().sceneTransitionIn(ids.two).isEmpty());
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(ScenesMenu, ADraggedRowMovesItsScene) {
    const QStringList order{"a", "b", "c"};
    struct {
        const char* scene;
        const char* target;
        int where;
        int to;
    } rows[] = {{"c", "a", 1, 0}, {"c", "a", 2, 1},  {"a", "c", 2, 2},
                {"a", "c", 1, 1}, {"a", "b", 1, -1}, {"b", "", 3, 2},
                {"c", "", 3, -1}, {"x", "a", 1, -1}, {"a", "b", 0, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.scene) + row.target + std::to_string(row.where));
        const Batch batch = sceneMoveBatch(order, row.scene, row.target, row.where);
        if (row.to < 0) {
            EXPECT_TRUE(batch.commands.isEmpty());
            continue;
        }
        EXPECT_EQ(batch.label, "Reorder scenes");
        EXPECT_EQ(batch.commands.at(0).toObject(),
                  (QJsonObject{{"cmd", "move_scene"}, {"scene", row.scene}, {"to_index", row.to}}));
    }
}

TEST(ScenesMenu, TheCoreMovesTheDraggedScene) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const Batch batch = sceneMoveBatch(client.readers().sceneOrder(), ids.two, ids.one, 1);
    ASSERT_TRUE(client.transact(batch.label, batch.commands));
    EXPECT_EQ(client.readers().sceneOrder(), (QStringList{ids.two, ids.one}));
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

QMenu* comingFrom(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (action->menu() && action->text() == "Transition into this scene") {
            for (QAction* inner : action->menu()->actions()) {
                if (inner->menu() && inner->text() == "When coming from…") {
                    return inner->menu();
                }
            }
        }
    }
    return nullptr;
}

QMenu* child(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == text) {
            return action->menu();
        }
    }
    return nullptr;
}

// Sections of the scene list are origins of their own; a scene under a section falls back to the
// section's transition; every pair into the scene is cleared in one step.
TEST(ScenesMenu, SectionsAndClearingTheTransitionsIntoAScene) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString third = CoreClient::newId();
    const QString divider = CoreClient::newId();
    const QString empty = CoreClient::newId();
    // One, [Guests], Two, [unnamed, empty], Third.
    ASSERT_TRUE(client.transact(
        "Setup",
        {QJsonObject{{"cmd", "create_scene"}, {"id", third}, {"name", "Third"}},
         QJsonObject{
             {"cmd", "create_scene_divider"}, {"id", divider}, {"name", " Guests "}, {"index", 1}},
         QJsonObject{{"cmd", "create_scene_divider"}, {"id", empty}, {"index", 3}}}));
    ASSERT_EQ(client.readers().sceneOrder(),
              (QStringList{ids.one, divider, ids.two, empty, third}));
    ScenesPanel panel(client);
    {
        QMenu menu;
        panel.fillSceneMenu(&menu, third);
        QMenu* coming = comingFrom(menu);
        ASSERT_NE(coming, nullptr);
        // The unnamed divider followed by the scene itself still gets its entry.
        ASSERT_NE(child(coming, "Section: Guests"), nullptr);
        ASSERT_NE(child(coming, "Section starting at Third"), nullptr);
        QMenu* guests = child(coming, "Section: Guests");
        guests->actions()
            .at(2)  // the usual entry, a separator, then the first kind
            ->trigger();
    }
    const QJsonObject sectionPair = client.readers().pairTransition(divider, third);
    ASSERT_FALSE(sectionPair.isEmpty());
    {
        QMenu menu;
        panel.fillSceneMenu(&menu, third);
        QMenu* fromTwo = child(comingFrom(menu), "Two");
        ASSERT_NE(fromTwo, nullptr);
        EXPECT_EQ(fromTwo->actions().first()->text(),
                  QString("The section's (%1)").arg(CoreClient::transitionLabel(sectionPair)));
        fromTwo->actions().at(2)->trigger();
        QMenu again;
        panel.fillSceneMenu(&again, third);
        // One lies in no section: its fallback is the usual transition.
        EXPECT_TRUE(
            child(comingFrom(again), "One")->actions().first()->text().startsWith("Usual ("));
        QAction* clear = nullptr;
        for (QAction* action : comingFrom(again)->actions()) {
            if (action->text() == "Clear all (2)") {
                clear = action;
            }
        }
        ASSERT_NE(clear, nullptr);
        QSignalSpy committed(&client, &CoreClient::committed);
        clear->trigger();
        ASSERT_EQ(committed.count(), 1);
        EXPECT_EQ(committed.at(0).at(0).toJsonArray().size(), 2);
    }
    EXPECT_EQ(client.undoLabel(), "Third plays its usual transition from every scene");
    EXPECT_TRUE(client.readers().pairTransition(divider, third).isEmpty());
    EXPECT_TRUE(client.readers().pairTransition(ids.two, third).isEmpty());
    // A single scene without dividers: nothing to come from.
    CoreClient lone;
    QString error;
    lone.open(QString(), &error);
    ScenesPanel lonePanel(lone);
    QMenu menu;
    lonePanel.fillSceneMenu(&menu, lone.readers().sceneOrder().value(0));
    ASSERT_NE(comingFrom(menu), nullptr);
    EXPECT_FALSE(comingFrom(menu)->isEnabled());
}

// Deleting asks first, naming what goes with the scene; "No" sends nothing.
TEST(ScenesMenu, DeletingASceneAsksFirst) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    QStringList asked;
    bool answer = false;
    panel.setConfirm([&](const QString& title, const QString& text) {
        asked << title << text;
        return answer;
    });
    EXPECT_FALSE(panel.deleteScene(ids.two));
    EXPECT_EQ(client.readers().sceneOrder().size(), 2);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0), "Delete scene");
    EXPECT_EQ(asked.at(1), deleteSceneQuestion("Two", 0));
    EXPECT_EQ(asked.at(1),
              "Delete the scene \"Two\"?\n\nSources that nothing else uses (no other scene, "
              "automation or detector) are deleted with it. You can undo this.");
    answer = true;
    EXPECT_TRUE(panel.deleteScene(ids.two));
    EXPECT_EQ(client.readers().sceneOrder(), QStringList{ids.one});
}

TEST(ScenesMenu, TheDeleteQuestionCountsThePlacements) {
    EXPECT_TRUE(deleteSceneQuestion("Intro", 1)
                    .contains("\n\nIt's placed inside another scene once; that placement is "
                              "removed too.\n\n"));
    EXPECT_TRUE(deleteSceneQuestion("Intro", 3)
                    .contains("\n\nIt's placed inside other scenes 3 times; those placements "
                              "are removed too.\n\n"));
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    EXPECT_EQ(placementCount(client.readers(), ids.two), 0);
    ASSERT_TRUE(panel.addToCurrentScene(ids.two));
    EXPECT_EQ(placementCount(client.readers(), ids.two), 1);
}

TEST(ScenesMenu, CopiesAreNumbered) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const StateReaders& state = client.readers();
    const struct {
        const char* base;
        const char* copy;
    } cases[] = {
        {"Intro", "Intro (copy)"},
        {"Intro (copy)", "Intro (copy 2)"},
        {"Intro (copy 7)", "Intro (copy 8)"},
        {" (copy)", "(copy) (copy)"},
        {"Intro (copy 99999999999)", "Intro (copy)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copyName(state, c.base), c.copy) << c.base;
    }
    // Names are free in any letter case, sources' names too.
    ASSERT_TRUE(client.transact("Name", QJsonArray{QJsonObject{{"cmd", "rename"},
                                                               {"id", testing_support::redSource},
                                                               {"name", "ONE (COPY)"}}}));
    EXPECT_EQ(copyName(state, "One"), "One (copy 2)");
}

// The rows say what a click does, and mark the scene on air.
TEST(ScenesMenu, TheRowsTooltipsAndTheDeleteButton) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    auto rowOf = [&](const QString& id) -> QListWidgetItem* {
        for (int i = 0; i < panel.list()->count(); ++i) {
            if (panel.list()->item(i)->data(ScenesPanel::kIdRole).toString() == id) {
                return panel.list()->item(i);
            }
        }
        return nullptr;
    };
    ASSERT_NE(rowOf(ids.one), nullptr);
    EXPECT_EQ(rowOf(ids.one)->toolTip(), "On air");
    EXPECT_TRUE(rowOf(ids.one)->font().bold());
    EXPECT_EQ(rowOf(ids.two)->toolTip(), "Click to switch to this scene");
    EXPECT_FALSE(rowOf(ids.two)->font().bold());
    ASSERT_TRUE(client.transact(
        "Studio", QJsonArray{QJsonObject{{"cmd", "set_preview"}, {"scene", ids.two}}}));
    EXPECT_EQ(rowOf(ids.two)->toolTip(), "In preview: Take puts it on air");
    EXPECT_TRUE(panel.deleteButton()->isEnabled());
    EXPECT_EQ(ScenesPanel::sceneRowTooltip(false, false, true), "Click to preview this scene");
    // The current row goes when the button is pressed, after the question.
    panel.setConfirm([](const QString&, const QString&) { return true; });
    panel.list()->setCurrentItem(rowOf(ids.two));
    panel.deleteButton()->click();
    EXPECT_EQ(client.readers().sceneOrder(), QStringList{ids.one});
    EXPECT_FALSE(panel.deleteButton()->isEnabled());
}

}  // namespace
}  // namespace tandra
