// The scenes list over a client in memory.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include "core/core_client.h"
#include "panels/scenes_panel.h"
#include "testing/studio_fixture.h"
#include "theme/reorder_list.h"

namespace tandra {
namespace {

QListWidgetItem* row(ScenesPanel& panel, const QString& id) {
    for (int i = 0; i < panel.list()->count(); ++i) {
        if (panel.list()->item(i)->data(ScenesPanel::kIdRole).toString() == id) {
            return panel.list()->item(i);
        }
    }
    return nullptr;
}

TEST(ScenesPanel, AClickSendsSetProgramOnlyForAnotherScene) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    QSignalSpy committed(&client, &CoreClient::committed);
    emit panel.list()->itemClicked(row(panel, ids.one));  // already on air
    EXPECT_EQ(committed.count(), 0);
    emit panel.list()->itemClicked(row(panel, ids.two));
    ASSERT_EQ(committed.count(), 1);
    const QJsonObject command = committed.at(0).at(0).toJsonArray().at(0).toObject();
    EXPECT_EQ(command.value("cmd"), "set_program");
    EXPECT_EQ(command.value("scene"), ids.two);
    EXPECT_EQ(command.value("canvas"), client.readers().mainCanvas().value("id"));
    EXPECT_EQ(client.readers().programScene(), ids.two);
    EXPECT_EQ(panel.list()->currentItem()->data(ScenesPanel::kIdRole).toString(), ids.two);
}

// An edit that leaves the scene rows as they are keeps the list (and its rows); a rename or a
// new scene fills it again.
TEST(ScenesPanel, KeepsItsRowsUntilTheScenesChange) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    QListWidgetItem* kept = row(panel, ids.two);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(client.transact("Hide", QJsonArray{QJsonObject{{"cmd", "set_item_visible"},
                                                               {"item", testing_support::redLayer},
                                                               {"visible", false}}}));
    EXPECT_EQ(row(panel, ids.two), kept);
    emit panel.list()->itemClicked(kept);
    EXPECT_EQ(row(panel, ids.two), kept);
    EXPECT_EQ(panel.list()->currentItem(), kept);
    ASSERT_TRUE(client.transact(
        "Rename", QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", ids.one}, {"name", "First"}}}));
    ASSERT_NE(row(panel, ids.one), nullptr);
    EXPECT_EQ(row(panel, ids.one)->text(), "First");
    EXPECT_EQ(panel.list()->currentItem()->data(ScenesPanel::kIdRole).toString(), ids.two);
    ASSERT_TRUE(client.transact(
        "Add", QJsonArray{QJsonObject{
                   {"cmd", "create_scene"}, {"id", CoreClient::newId()}, {"name", "Third"}}}));
    EXPECT_EQ(panel.list()->count(), 3);
    EXPECT_EQ(panel.list()->item(2)->text(), "Third");
}

// A rename writes that one row again; a scene added or deleted leaves the rows before it as
// they were, each still showing its scene.
TEST(ScenesPanel, WritesAgainOnlyTheRowsThatChanged) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    QListWidgetItem* first = row(panel, ids.one);
    QListWidgetItem* second = row(panel, ids.two);
    ASSERT_TRUE(first && second);
    const QString secondName = second->text();
    ASSERT_TRUE(client.transact(
        "Rename", QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", ids.two}, {"name", "Later"}}}));
    EXPECT_EQ(row(panel, ids.one), first);
    EXPECT_EQ(row(panel, ids.two)->text(), "Later");
    EXPECT_TRUE(row(panel, ids.two)->flags() & Qt::ItemIsEditable);
    const QString third = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Add", QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", third}, {"name", "Third"}}}));
    ASSERT_EQ(panel.list()->count(), 3);
    EXPECT_EQ(panel.list()->item(0), first);
    EXPECT_EQ(panel.list()->item(2)->data(ScenesPanel::kIdRole).toString(), third);
    EXPECT_EQ(panel.list()->item(2)->text(), "Third");
    EXPECT_TRUE(panel.list()->item(2)->flags() & Qt::ItemIsEditable);
    ASSERT_TRUE(client.transact("Delete",
                                QJsonArray{QJsonObject{{"cmd", "delete_node"}, {"id", ids.two}}}));
    ASSERT_EQ(panel.list()->count(), 2);
    EXPECT_EQ(panel.list()->item(0), first);
    EXPECT_EQ(row(panel, ids.two), nullptr);
    EXPECT_EQ(panel.list()->item(1)->data(ScenesPanel::kIdRole).toString(), third);
    EXPECT_EQ(panel.list()->item(1)->text(), "Third");
    EXPECT_NE(panel.list()->item(1)->text(), secondName);
    // Each row shows what a list made anew would show.
    for (int i = 0; i < panel.list()->count(); ++i) {
        const QListWidgetItem* shown = panel.list()->item(i);
        const QString id = shown->data(ScenesPanel::kIdRole).toString();
        EXPECT_EQ(shown->text(), client.readers().displayName(id));
        EXPECT_FALSE(shown->data(ScenesPanel::kDividerRole).toBool());
        EXPECT_EQ(shown->flags(), QListWidgetItem().flags() | Qt::ItemIsEditable);
    }
}

TEST(ScenesPanel, InStudioModeAClickOnlyChangesThePreview) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ASSERT_TRUE(client.setStudioMode(true));
    ScenesPanel panel(client);
    emit panel.list()->itemClicked(row(panel, ids.two));
    EXPECT_EQ(client.readers().programScene(), ids.one);
    EXPECT_EQ(client.readers().previewScene(), ids.two);
}

TEST(ScenesPanel, ShowsNamesAsTheyAreAndRenamesTrimmed) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    QSignalSpy committed(&client, &CoreClient::committed);
    row(panel, ids.two)->setText(QStringLiteral("  Two  "));
    EXPECT_EQ(committed.count(), 0);
    row(panel, ids.two)->setText(QStringLiteral("  <b>Intro</b> "));
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(client.readers().displayName(ids.two), "<b>Intro</b>");
    EXPECT_EQ(row(panel, ids.two)->text(), "<b>Intro</b>");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// Alt+Down and Alt+Up move the current scene one place in the list, one undo step each.
TEST(ScenesPanel, AltArrowsMoveTheCurrentScene) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    ASSERT_EQ(client.readers().sceneOrder(), (QStringList{ids.one, ids.two}));
    panel.list()->setCurrentItem(row(panel, ids.one));
    QTest::keyClick(panel.list(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(client.undoLabel(), "Reorder scenes");
    EXPECT_EQ(client.readers().sceneOrder(), (QStringList{ids.two, ids.one}));
    panel.list()->setCurrentItem(row(panel, ids.one));
    QSignalSpy committed(&client, &CoreClient::committed);
    QTest::keyClick(panel.list(), Qt::Key_Down, Qt::AltModifier);  // already the last
    EXPECT_EQ(committed.count(), 0);
    QTest::keyClick(panel.list(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(client.readers().sceneOrder(), (QStringList{ids.one, ids.two}));
}

// A row dropped by its grip or dragged by itself is one undoable move of the scene; a drop onto
// a scene or back where it was sends nothing.
TEST(ScenesPanel, ADropMovesTheSceneInOneUndoableStep) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    struct {
        QString dragged;
        QString target;
        int where;
        QStringList order;
    } const cases[] = {
        {ids.one, ids.two, ReorderList::Below, {ids.two, ids.one}},
        {ids.two, ids.one, ReorderList::Above, {ids.two, ids.one}},
        {ids.one, QString(), ReorderList::Empty, {ids.two, ids.one}},
        {ids.one, ids.two, ReorderList::Onto, {ids.one, ids.two}},
        {ids.one, ids.two, ReorderList::Above, {ids.one, ids.two}},
    };
    for (const auto& c : cases) {
        ScenesPanel panel(client);
        auto* list = qobject_cast<ReorderList*>(panel.list());
        ASSERT_NE(list, nullptr);
        const QStringList before = client.readers().sceneOrder();
        ASSERT_EQ(before, (QStringList{ids.one, ids.two}));
        QSignalSpy committed(&client, &CoreClient::committed);
        emit list->dropped(c.dragged, c.target, c.where);
        EXPECT_EQ(client.readers().sceneOrder(), c.order) << c.where;
        if (c.order == before) {
            EXPECT_EQ(committed.count(), 0);
            continue;
        }
        EXPECT_EQ(client.undoLabel(), "Reorder scenes");
        ASSERT_TRUE(client.undo());
        EXPECT_EQ(client.readers().sceneOrder(), before) << "one undo step";
    }
}

}  // namespace
}  // namespace tandra
