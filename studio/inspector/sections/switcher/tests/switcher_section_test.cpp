// The switcher section over a client in memory: the list and its edits, the start entry, the
// timing and change rows, moving it on, and the inspector building it.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/switcher/switcher_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/typed_values.h"

namespace tandra {
namespace {

using testing_support::blueSource;
using testing_support::redSource;

const QString turns = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0e7");
const QString turnsLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0e7");
const QString mic = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0e8");

QJsonObject setCommand(const QString& key, const QJsonObject& value) {
    return {{"cmd", "set_property"}, {"node", turns}, {"key", key}, {"value", value}};
}

class SwitcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact("Turns", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                    {"id", turns},
                                                                    {"type_id", "tandra.switcher"},
                                                                    {"name", "Turns"}}}));
    }
    void store(const QString& key, const QJsonObject& value) {
        ASSERT_TRUE(client.transact("Set", QJsonArray{setCommand(key, value)}));
    }
    QJsonValue stored(const char* key) const {
        return testing_support::valuesOf(client, turns).value(key).toObject().value("v");
    }
    QString name(const QString& id) const { return client.readers().displayName(id); }
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(SwitcherTest, AnEmptyListOffersNothingToStartWithOrMoveOn) {
    SwitcherSection section(client, turns);
    EXPECT_EQ(section.list()->count(), 0);
    ASSERT_EQ(section.startCombo()->count(), 1);
    EXPECT_EQ(section.startCombo()->itemText(0), "Nothing listed yet");
    EXPECT_FALSE(section.startCombo()->isEnabled());
    EXPECT_FALSE(section.removeButton()->isEnabled());
    EXPECT_FALSE(section.upButton()->isEnabled());
    EXPECT_FALSE(section.downButton()->isEnabled());
    EXPECT_FALSE(section.showNextButton()->isEnabled());
    EXPECT_DOUBLE_EQ(section.intervalSpin()->value(), 5.0);
    EXPECT_TRUE(section.isRowShown(section.intervalSpin()));
    EXPECT_FALSE(section.isRowShown(section.fadeSpin()));
}

TEST_F(SwitcherTest, TheMenuAddsOtherPictureSourcesAndRepeats) {
    ASSERT_TRUE(client.transact("Mic", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                              {"id", mic},
                                                              {"type_id", "tandra.audio_input"},
                                                              {"name", "Mic"}}}));
    SwitcherSection section(client, turns);
    section.rebuildAddMenu();
    QStringList texts;
    for (QAction* action : section.addMenu()->actions()) {
        texts.append(action->text());
    }
    EXPECT_EQ(texts.size(), 2);
    EXPECT_FALSE(texts.contains("Turns"));
    EXPECT_FALSE(texts.contains("Mic"));
    QSignalSpy sent(&client, &CoreClient::committed);
    section.addSource(redSource);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{setCommand("sources", typedText(redSource)),
                          setCommand("source", typedNodeRef(redSource))}));
    EXPECT_EQ(client.undoLabel(), "Add to switcher");
    section.refresh();
    section.rebuildAddMenu();
    bool again = false;
    for (QAction* action : section.addMenu()->actions()) {
        again = again || action->text() == name(redSource) + " (again)";
    }
    EXPECT_TRUE(again);
    section.addSource(redSource);
    section.refresh();
    ASSERT_EQ(section.list()->count(), 2);
    EXPECT_EQ(section.list()->item(1)->text(), "2. " + name(redSource));
    EXPECT_TRUE(section.showNextButton()->isEnabled());
}

TEST_F(SwitcherTest, AStartPastTheEndIsClampedAndStaysStored) {
    store("sources", typedText(redSource + "," + blueSource + ",gone"));
    store("start", typedInt(5));
    SwitcherSection section(client, turns);
    EXPECT_EQ(section.startCombo()->currentIndex(), 2);
    EXPECT_EQ(section.startCombo()->currentText(), "(deleted source)");
    QSignalSpy sent(&client, &CoreClient::committed);
    section.addSource(blueSource);
    EXPECT_EQ(sent.last().at(0).toJsonArray().at(1).toObject(),
              setCommand("source", typedNodeRef(blueSource)));
    EXPECT_EQ(stored("start").toInt(), 5);
}

TEST_F(SwitcherTest, MovingKeepsTheEntryChosenAndRemovingTakesOneOccurrence) {
    store("sources", typedText(redSource + "," + blueSource + "," + redSource));
    SwitcherSection section(client, turns);
    section.list()->setCurrentRow(0);
    EXPECT_FALSE(section.upButton()->isEnabled());
    EXPECT_TRUE(section.downButton()->isEnabled());
    section.downButton()->click();
    EXPECT_EQ(stored("sources").toString(), blueSource + "," + redSource + "," + redSource);
    EXPECT_EQ(client.undoLabel(), "Reorder switcher");
    section.refresh();
    EXPECT_EQ(section.list()->currentRow(), 1);
    section.list()->setCurrentRow(2);
    EXPECT_FALSE(section.downButton()->isEnabled());
    section.removeButton()->click();
    EXPECT_EQ(stored("sources").toString(), blueSource + "," + redSource);
    EXPECT_EQ(client.undoLabel(), "Remove from switcher");
    section.refresh();
    EXPECT_EQ(section.list()->currentRow(), 1);
}

TEST_F(SwitcherTest, TimingAndFadeStepAsOneUndoStepEach) {
    store("interval_ms", typedInt(1234));
    SwitcherSection section(client, turns);
    EXPECT_DOUBLE_EQ(section.intervalSpin()->value(), 1.23);
    EXPECT_EQ(stored("interval_ms").toInt(), 1234);
    section.intervalSpin()->setValue(0.05);
    EXPECT_EQ(stored("interval_ms").toInt(), 50);
    section.intervalSpin()->stepUp();
    EXPECT_EQ(client.undoLabel(), "Switcher timing");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(stored("interval_ms").toInt(), 1234);
    section.changeCombo()->setCurrentIndex(1);
    emit section.changeCombo()->activated(1);
    EXPECT_EQ(stored("transition").toString(), "fade");
    section.refresh();
    EXPECT_TRUE(section.isRowShown(section.fadeSpin()));
    section.modeCombo()->setCurrentIndex(2);
    emit section.modeCombo()->activated(2);
    EXPECT_EQ(stored("mode").toString(), "manual");
    EXPECT_EQ(client.undoLabel(), "Switcher moves on");
    section.refresh();
    EXPECT_FALSE(section.isRowShown(section.intervalSpin()));
}

TEST_F(SwitcherTest, StartingWithAnEntryShowsItAndShowNextMovesOn) {
    store("sources", typedText(redSource + "," + blueSource));
    SwitcherSection section(client, turns);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.startCombo()->setCurrentIndex(1);
    emit section.startCombo()->activated(1);
    ASSERT_GE(sent.count(), 2);
    EXPECT_EQ(sent.at(0).at(0).toJsonArray(), QJsonArray{setCommand("start", typedInt(1))});
    EXPECT_EQ(sent.at(1).at(0).toJsonArray(),
              (QJsonArray{QJsonObject{{"cmd", "switch_source"},
                                      {"source", turns},
                                      {"step", QJsonObject{{"to", "index"}, {"index", 1}}}}}));
    section.showNextButton()->click();
    EXPECT_EQ(
        sent.last().at(0).toJsonArray(),
        (QJsonArray{QJsonObject{
            {"cmd", "switch_source"}, {"source", turns}, {"step", QJsonObject{{"to", "next"}}}}}));
}

TEST_F(SwitcherTest, TheInspectorBuildsItForASwitcherLayer) {
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, turnsLayer, turns, 5, {0, 0}, 1));
    InspectorPanel panel(client);
    panel.showItem(turnsLayer);
    ASSERT_NE(panel.sections().switcher(), nullptr);
}

}  // namespace
}  // namespace tandra
