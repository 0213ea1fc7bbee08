// How a source's monitoring reads: policy texts, sends, the button's tooltip and signature; and
// the strip's monitoring menu and the sends dialog over a real core.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

#include "core/core_client.h"
#include "mixer/monitor_button.h"
#include "mixer/monitor_dialogs.h"
#include "mixer/monitoring.h"
#include "mixer/mixer_panel.h"
#include "mixer/mixer_strip.h"
#include "mixer/tests/mixer_test_collection.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using namespace mixer_testing;

TEST(Monitoring, TheFirstPolicyNamesTheHeadphonesSetting) {
    EXPECT_EQ(monitorWhenText(0, false), "Use the Audio setting (always)");
    EXPECT_EQ(monitorWhenText(0, true), "Use the Audio setting (only while on air)");
    EXPECT_EQ(monitorWhenText(1, true), "Always");
    EXPECT_EQ(monitorWhenText(2, false), "Only while on air");
}

TEST(Monitoring, SendsCountOnlyWhenThereAreFour) {
    EXPECT_EQ(monitorSends(QJsonObject{{"monitor", "monitor_only"}}),
              (QList<double>{1.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(monitorSends(QJsonObject{}), (QList<double>{0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(monitorSends(QJsonObject{{"monitor_sends", QJsonArray{0.5, 0, "x", 1}}}),
              (QList<double>{0.5, 0.0, 0.0, 1.0}));
    const QJsonObject silentSends{{"monitor", "monitor_only"},
                                  {"monitor_sends", QJsonArray{0, 0, 0, 0}}};
    EXPECT_FALSE(monitorHeard(silentSends));
    EXPECT_EQ(monitorTooltip(silentSends, false), "Headphones only, always");
    EXPECT_EQ(monitorTooltip(silentSends, true), "Headphones only, only while on air");
    EXPECT_TRUE(monitorHeard(QJsonObject{{"monitor", "monitor_and_output"}}));
    EXPECT_EQ(monitorTooltip(QJsonObject{}, true), "Not monitored");
    EXPECT_EQ(monitorTooltip(QJsonObject{{"monitor", "odd"}}, true), "");
    EXPECT_EQ(monitorTooltip(QJsonObject{{"monitor", "monitor_only"}, {"monitor_when", "odd"}},
                             true),
              "Headphones only, always");
}

TEST(Monitoring, TheSignatureKeepsItsOrderAndTheFlag) {
    EXPECT_EQ(monitorSignature(QJsonObject{{"monitor_when", "always"}, {"monitor", "off"}}, true),
              QByteArray(R"({"m":"off","w":"always"}1)"));
    EXPECT_EQ(monitorSignature(QJsonObject{}, false), QByteArray("{}0"));
}

TEST(Monitoring, AmplitudesBecomeGains) {
    EXPECT_TRUE(gainFromAmplitude(0.0).isNull());
    EXPECT_NEAR(gainFromAmplitude(0.1).toDouble(), -20.0, 1e-9);
    EXPECT_DOUBLE_EQ(gainFromAmplitude(1.0).toDouble(), 0.0);
}

TEST(Monitoring, AChooserKeepsAStoredDeviceTheSystemNoLongerLists) {
    QComboBox combo;
    fillDeviceCombo(&combo, QStringLiteral("pipewire:gone"));
    EXPECT_EQ(combo.itemText(0), "System default");
    EXPECT_EQ(combo.currentText(), "Not connected");
    EXPECT_EQ(combo.currentData().toString(), "pipewire:gone");
    fillDeviceCombo(&combo, QString());
    EXPECT_EQ(combo.currentIndex(), 0);
}

class MonitoringPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
        ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic")}));
    }
    QTemporaryDir folder;
    CoreClient client;
};

TEST_F(MonitoringPanelTest, TheMenuSetsTheModeAndPolicyAsUndoableEdits) {
    MixerPanel panel(client);
    panel.show();
    MonitorButton* button = panel.strip(micId)->monitorButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "Not monitored");
    button->modeActions()[1]->trigger();
    EXPECT_EQ(audioOf(client, micId).value("monitor").toString(), "monitor_only");
    EXPECT_EQ(client.undoLabel(), "Monitoring");
    ASSERT_TRUE(testing_support::eventually(
        [&] { return button->toolTip() == "Headphones only, always"; }));
    EXPECT_TRUE(button->modeActions()[1]->isChecked());
    button->policyActions()[2]->trigger();
    EXPECT_EQ(audioOf(client, micId).value("monitor_when").toString(), "on_air");
    EXPECT_EQ(client.undoLabel(), "Heard in headphones");
    ASSERT_TRUE(testing_support::eventually(
        [&] { return button->toolTip() == "Headphones only, only while on air"; }));
}

TEST_F(MonitoringPanelTest, HeadphonesOnAirRenamesThePolicyInEveryMenu) {
    MixerPanel panel(client);
    panel.show();
    MonitorButton* button = panel.strip(micId)->monitorButton();
    EXPECT_EQ(button->policyActions()[0]->text(), "Use the Audio setting (always)");
    client.setHeadphonesOnAir(true);
    EXPECT_EQ(button->policyActions()[0]->text(), "Use the Audio setting (only while on air)");
    client.setHeadphonesOnAir(false);
}

TEST_F(MonitoringPanelTest, TheSendsDialogSendsTheSyncOffsetInSeconds) {
    std::unique_ptr<QDialog> dialog(makeMonitorSendsDialog(nullptr, client, micId));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Advanced Audio Properties — Mic"));
    auto* sync = dialog->findChild<QSpinBox*>("SyncOffset");
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->value(), 0);
    sync->setValue(125);
    emit sync->editingFinished();
    EXPECT_NEAR(audioOf(client, micId).value("sync_offset").toDouble(), 0.125, 1e-9);
    EXPECT_EQ(client.undoLabel(), "Sync offset");
}

TEST_F(MonitoringPanelTest, TheBusesDialogShowsTheDefaultsAndStoresAChange) {
    const QString undoBefore = client.undoLabel();
    std::unique_ptr<QDialog> dialog(makeMonitorBusesDialog(nullptr, client, [] {}));
    const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
    ASSERT_GE(boxes.size(), 5);
    EXPECT_TRUE(boxes[0]->isChecked());
    EXPECT_FALSE(boxes[1]->isChecked());
    boxes[1]->setChecked(true);
    EXPECT_TRUE(CoreClient::monitorBus(2).value("enabled").toBool());
    EXPECT_EQ(client.undoLabel(), undoBefore);  // a setting of the computer, not of the project
}

}  // namespace
}  // namespace tandra
