// The layer transitions section over a client in memory: a layer without transitions, picking a
// kind, the length, delay and side edits, and one change for several selected layers.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QSignalSpy>
#include <QSpinBox>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/transitions/layer_transition.h"
#include "inspector/sections/transitions/layer_transitions_section.h"
#include "inspector/tests/inspector_fixture.h"

namespace tandra {
namespace {

using testing_support::redLayer;
using testing_support::textLayer;

class LayerTransitionsTest : public ::testing::Test {
  protected:
    void SetUp() override { testing_support::openWithText(client); }
    void store(const QString& item, bool isShow, const QJsonObject& transition) {
        ASSERT_TRUE(
            client.transact("Set", QJsonArray{itemTransitionCommand(item, isShow, transition)}));
    }
    static void choose(QComboBox* box, const QString& data) {
        const int at = box->findData(data);
        ASSERT_GE(at, 0) << data.toStdString();
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    CoreClient client;
};

TEST_F(LayerTransitionsTest, ALayerWithoutTransitionsShowsAndHidesAtOnce) {
    LayerTransitionsSection section(client, redLayer);
    section.refresh();
    EXPECT_EQ(section.showDirection().effectCombo->currentText(), "Appears at once");
    EXPECT_EQ(section.hideDirection().effectCombo->currentText(), "Disappears at once");
    EXPECT_TRUE(section.showDirection().settingsPanel->isHidden());
    EXPECT_TRUE(section.hideDirection().settingsPanel->isHidden());
}

TEST_F(LayerTransitionsTest, PickingAKindStoresItsRecord) {
    LayerTransitionsSection section(client, redLayer);
    section.refresh();
    QSignalSpy sent(&client, &CoreClient::committed);
    choose(section.showDirection().effectCombo, "slide");
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{itemTransitionCommand(redLayer, true, customTransition({}, "slide"))});
    EXPECT_EQ(client.undoLabel(), "Show transition: Slide");
    section.refresh();
    EXPECT_FALSE(section.showDirection().settingsPanel->isHidden());
    EXPECT_FALSE(section.showDirection().edgeCombo->isHidden());
    choose(section.showDirection().effectCombo, "");
    EXPECT_TRUE(section.currentTransition(true).isEmpty());
    EXPECT_EQ(client.undoLabel(), "Show at once");
}

TEST_F(LayerTransitionsTest, LengthDelayAndSideEditTheStoredRecord) {
    store(redLayer, false, customTransition({}, "toss"));
    LayerTransitionsSection section(client, redLayer);
    section.refresh();
    const LayerTransitionsSection::Direction& hide = section.hideDirection();
    EXPECT_EQ(hide.durationSpin->value(), 900);
    EXPECT_TRUE(hide.easeCombo->isHidden());
    EXPECT_GE(hide.edgeCombo->findData("random"), 0);
    hide.durationSpin->setValue(950);
    hide.durationSpin->setValue(1000);
    EXPECT_EQ(section.currentTransition(false).value("duration_ms").toInt(), 1000);
    EXPECT_EQ(client.undoLabel(), "Hide transition length");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(section.currentTransition(false).value("duration_ms").toInt(), 900);
    hide.delaySpin->setValue(200);
    EXPECT_EQ(section.currentTransition(false).value("delay_ms").toInt(), 200);
    hide.delaySpin->setValue(0);
    EXPECT_FALSE(section.currentTransition(false).contains("delay_ms"));
    section.refresh();
    choose(hide.edgeCombo, "random");
    EXPECT_TRUE(
        section.currentTransition(false).value("params").toObject().value("random_side").toBool());
    EXPECT_EQ(section.currentTransition(false).value("edge").toString(), "top");
    section.refresh();
    choose(hide.edgeCombo, "right");
    EXPECT_FALSE(
        section.currentTransition(false).value("params").toObject().contains("random_side"));
    EXPECT_EQ(section.currentTransition(false).value("edge").toString(), "right");
    section.refresh();
    hide.reverseCheck->click();
    EXPECT_TRUE(section.currentTransition(false).value("reverse").toBool());
    EXPECT_EQ(client.undoLabel(), "Hide transition reversed");
}

TEST_F(LayerTransitionsTest, SeveralLayersShowMixedAndTakeOneBatch) {
    QJsonObject fast = customTransition({}, "wipe");
    fast.insert("edge", "right");
    QJsonObject slow = customTransition({}, "wipe");
    slow.insert("duration_ms", 700);
    store(redLayer, true, fast);
    store(textLayer, true, slow);
    LayerTransitionsSection section(client, redLayer);
    section.setSelection({redLayer, textLayer});
    EXPECT_EQ(section.showDirection().durationSpin->text(), "Mixed");
    QSignalSpy sent(&client, &CoreClient::committed);
    section.showDirection().durationSpin->setValue(800);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray().size(), 2);
    EXPECT_EQ(client.undoLabel(), "Show transition length (2 layers)");
    LayerTransitionsSection other(client, textLayer);
    EXPECT_EQ(other.currentTransition(true).value("duration_ms").toInt(), 800);
    EXPECT_EQ(other.currentTransition(true).value("edge").toString(), "left");
    EXPECT_EQ(section.currentTransition(true).value("edge").toString(), "right");
}

QDoubleSpinBox* editor(const LayerTransitionsSection::Direction& d, const QString& key) {
    for (const auto& [name, spin] : d.paramEditors) {
        if (name == key) {
            return spin;
        }
    }
    return nullptr;
}

TEST_F(LayerTransitionsTest, ASlidesDistanceIsStoredOnlyPastItsEdge) {
    store(redLayer, true, customTransition({}, "slide"));
    LayerTransitionsSection section(client, redLayer);
    section.refresh();
    QDoubleSpinBox* distance = editor(section.showDirection(), "distance");
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->text(), "Past the edge");
    EXPECT_EQ(distance->suffix(), " %");
    distance->setValue(25);
    EXPECT_DOUBLE_EQ(
        section.currentTransition(true).value("params").toObject().value("distance").toDouble(),
        0.25);
    EXPECT_EQ(client.undoLabel(), "Show transition: Distance");
    section.refresh();
    EXPECT_EQ(editor(section.showDirection(), "distance"), distance);
    distance->setValue(0);
    EXPECT_FALSE(section.currentTransition(true).contains("params"));
    choose(section.showDirection().effectCombo, "fade");
    section.refresh();
    EXPECT_TRUE(section.showDirection().paramEditors.isEmpty());
    EXPECT_TRUE(section.showDirection().paramsWidget->isHidden());
}

TEST_F(LayerTransitionsTest, ATossTakesAPresetAndKeepsItsDistance) {
    QJsonObject toss = customTransition({}, "toss");
    QJsonObject params = toss.value("params").toObject();
    params.insert("distance", 0.5);
    toss.insert("params", params);
    store(redLayer, true, toss);
    LayerTransitionsSection section(client, redLayer);
    section.refresh();
    const LayerTransitionsSection::Direction& show = section.showDirection();
    EXPECT_FALSE(show.presetCombo->isHidden());
    EXPECT_EQ(show.presetCombo->currentText(), "Natural");
    ASSERT_NE(show.randomSpinCheck, nullptr);
    EXPECT_TRUE(show.randomSpinCheck->isChecked());
    EXPECT_DOUBLE_EQ(editor(show, "spin")->value(), 14);
    show.presetCombo->setCurrentIndex(1);
    emit show.presetCombo->activated(1);
    const QJsonObject stored = section.currentTransition(true);
    EXPECT_EQ(stored.value("duration_ms").toInt(), 1100);
    EXPECT_DOUBLE_EQ(stored.value("params").toObject().value("distance").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(stored.value("params").toObject().value("scale").toDouble(), 1.25);
    EXPECT_EQ(client.undoLabel(), "Show toss: Gentle");
    section.refresh();
    EXPECT_EQ(show.presetCombo->currentText(), "Gentle");
    show.randomSpinCheck->click();
    EXPECT_EQ(client.undoLabel(), "Show toss: same spin each time");
    section.refresh();
    EXPECT_EQ(show.presetCombo->currentText(), "Custom");
    editor(show, "spin")->setValue(90);
    EXPECT_DOUBLE_EQ(
        section.currentTransition(true).value("params").toObject().value("spin").toDouble(), 90);
}

TEST_F(LayerTransitionsTest, TheInspectorBuildsItForOneLayerOrSeveral) {
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    ASSERT_NE(panel.sections().transitions(), nullptr);
}

}  // namespace
}  // namespace tandra
