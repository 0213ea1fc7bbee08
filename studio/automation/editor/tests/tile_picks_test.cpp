// The choosers that follow other settings of a row or of the rows above it: the tile references of
// clip-wall and freeze steps (named tile picks above, a tile number, the tile in view), a tile
// pick's default name, the freeze target, the still's "Hidden" and the neon colour modes.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>

#include "automation/editor/tests/editor_fixture.h"

namespace tandra {
namespace {

using testing_support::object;

const QString wall = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e001");

class TilePicks : public testing_support::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        QSignalSpy refused(&client, &CoreClient::commitRejected);
        client.transact("Wall", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                       {"id", wall},
                                                       {"type_id", "tandra.clip_wall"},
                                                       {"name", "Wall"},
                                                       {"props", QJsonObject{{"values", QJsonObject()}}}}});
        ASSERT_TRUE(refused.isEmpty()) << refused.value(0).value(0).toString().toStdString();
    }

    static QJsonObject pick(const char* name) {
        return {{"kind", "label"},
                {"name", name},
                {"action", QJsonObject{{"kind", "clip_wall_pick"}, {"source", wall}}}};
    }

    std::unique_ptr<AutomationEditor> openSteps(const QJsonArray& steps) {
        return open({{"id", "r"},
                     {"name", "Wall"},
                     {"trigger", QJsonObject{{"kind", "manual"}}},
                     {"steps", steps}});
    }

    static QStringList entries(QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) texts.append(box->itemText(i));
        return texts;
    }
};

TEST_F(TilePicks, ATileChooserListsThePicksAboveNearestFirstAndANewRowTakesTheNearest) {
    auto editor = openSteps({pick("pick"), pick("a")});
    editor->addStep({});
    QWidget* row = editor->stepRows().last();
    chooseKind(row, "wall_highlight");
    field<QComboBox>(row, "wall")->setCurrentIndex(field<QComboBox>(row, "wall")->findData(wall));
    auto* from = field<QComboBox>(row, "wallTileFrom");
    EXPECT_EQ(entries(from),
              QStringList({"the tile \u201ca\u201d picked", "the tile \u201cpick\u201d picked", "tile number"}));
    EXPECT_EQ(from->currentData().toString(), "steps.a.tile");
    EXPECT_FALSE(field<QWidget>(row, "wallTile")->isVisibleTo(row));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_EQ(editor->stepFromRow(row).value("tile_from").toString(), "steps.a.tile");
}

TEST_F(TilePicks, APickMovedBelowTheRowThatUsesItMarksTheReferenceAndKeepsSaveDisabled) {
    auto editor = openSteps(
        {pick("only"),
         QJsonObject{{"kind", "clip_wall"}, {"op", "highlight"}, {"source", wall}, {"tile_from", "steps.only.tile"}}});
    QWidget* highlight = editor->stepRows().last();
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    editor->moveStep(editor->stepRows().first()->property("tandra.stepId").toString(), 1);
    auto* from = field<QComboBox>(highlight, "wallTileFrom");
    EXPECT_EQ(from->currentText(), "steps.only.tile (no step above picks it)");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    from->setCurrentIndex(from->findData(QString()));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
}

TEST_F(TilePicks, PicksNeedANameOfTheirOwnAndANewPickIsNamedAfterTheOthers) {
    auto editor = openSteps(
        {object(R"({"kind":"label","name":"pick","action":{"kind":"screenshot","of":{"kind":"program"}}})"),
         object(R"({"kind":"label","name":"pick2","action":{"kind":"save_replay"}})")});
    editor->addStep({});
    QWidget* row = editor->stepRows().last();
    chooseKind(row, "wall_pick");
    EXPECT_EQ(field<QLineEdit>(row, "stepLabel")->text(), "pick3");
    field<QComboBox>(row, "wall")->setCurrentIndex(field<QComboBox>(row, "wall")->findData(wall));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    editor->addStep(pick(" pick3 "));
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "the same name once trimmed";
    field<QLineEdit>(editor->stepRows().last(), "stepLabel")->clear();
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "a pick without a name";
    field<QLineEdit>(editor->stepRows().last(), "stepLabel")->setText("other");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
}

TEST_F(TilePicks, ABuildOutWithoutATileMeansTheTileInViewUntilItBecomesAnotherKind) {
    auto editor = openSteps({QJsonObject{{"kind", "clip_wall"}, {"op", "build_out"}, {"source", wall}}});
    QWidget* row = editor->stepRows().first();
    auto* from = field<QComboBox>(row, "wallTileFrom");
    EXPECT_EQ(from->currentText(), "the tile the view is on");
    EXPECT_EQ(editor->stepFromRow(row).contains("tile"), false);
    chooseKind(row, "wall_focus");
    EXPECT_EQ(from->currentText(), "tile number");
    EXPECT_TRUE(field<QWidget>(row, "wallTile")->isVisibleTo(row));
}

TEST_F(TilePicks, AFreezeShowsTheWallAndTileOnlyForWhatATileShows) {
    auto editor = openSteps({QJsonObject{{"kind", "freeze"}, {"to", "toggle"}, {"node", ids.one}}});
    QWidget* row = editor->stepRows().first();
    for (const char* name : {"wall", "wallTileFrom", "wallTile"}) {
        EXPECT_FALSE(field<QWidget>(row, name)->isVisibleTo(row)) << name;
    }
    auto* target = field<QComboBox>(row, "freezeTarget");
    target->setCurrentIndex(target->findData("tile"));
    for (const char* name : {"wall", "wallTileFrom", "wallTile"}) {
        EXPECT_TRUE(field<QWidget>(row, name)->isVisibleTo(row)) << name;
    }
}

TEST_F(TilePicks, AStillIntoAPictureHasNoHiddenAndNeonModesShowTheirChoosers) {
    auto editor = openSteps(
        {object(R"({"kind":"freeze_still","of":{"kind":"program"},"into":{"kind":"source","source":"P"}})"),
         object(R"({"kind":"freeze_still","of":{"kind":"program"},"into":{"kind":"new_layer"}})"),
         object(R"({"kind":"neon_colors","source":"L","mode":"holiday"})"),
         object(R"({"kind":"neon_colors","source":"L","mode":"light_ups","palette":"gone-one"})")});
    const QList<QWidget*> rows = editor->stepRows();
    EXPECT_FALSE(field<QWidget>(rows.at(0), "stillHidden")->isVisibleTo(rows.at(0)));
    EXPECT_TRUE(field<QWidget>(rows.at(1), "stillHidden")->isVisibleTo(rows.at(1)));
    EXPECT_TRUE(field<QWidget>(rows.at(2), "neonHoliday")->isVisibleTo(rows.at(2)));
    EXPECT_TRUE(field<QWidget>(rows.at(2), "neonByDate")->isVisibleTo(rows.at(2)));
    EXPECT_FALSE(field<QWidget>(rows.at(2), "neonPalette")->isVisibleTo(rows.at(2)));
    auto* palette = field<QComboBox>(rows.at(3), "neonPalette");
    EXPECT_TRUE(palette->isVisibleTo(rows.at(3)));
    EXPECT_EQ(palette->itemText(0), "its light-up colors as set");
    EXPECT_EQ(palette->itemText(1), "the accent color");
    EXPECT_EQ(palette->currentText(), "(deleted palette)");
    EXPECT_EQ(editor->stepFromRow(rows.at(3)).value("palette").toString(), "gone-one");
}

TEST_F(TilePicks, ACycleOffersTheCollectionsOwnPalettesAfterTheBuiltInOnes) {
    const QString own = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Palettes",
        QJsonArray{QJsonObject{{"cmd", "set_neon_palettes"},
                               {"palettes", QJsonArray{QJsonObject{
                                                {"id", own},
                                                {"name", "Mine"},
                                                {"colors", QJsonArray{"#39ff6a", "#2de2ff"}}}}}}}));
    auto editor = openSteps(
        {QJsonObject{{"kind", "neon_colors"}, {"source", "L"}, {"mode", "cycle"}, {"palette", own}}});
    QWidget* row = editor->stepRows().first();
    auto* palette = field<QComboBox>(row, "neonPalette");
    EXPECT_EQ(entries(palette), QStringList({"its palette as set", "Spectrum", "Main and accent",
                                             "Synthwave", "Ocean", "Fire", "Mine"}));
    EXPECT_EQ(palette->currentText(), "Mine");
    EXPECT_EQ(editor->stepFromRow(row).value("palette").toString(), own);
}

}  // namespace
}  // namespace tandra
