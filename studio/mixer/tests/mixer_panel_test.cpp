// The mixer dock over a real core: one channel per routed source, a fader or a typed volume that
// reaches the core as a gain, mute with its undo label, and the volume lock.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <cmath>

#include "core/core_client.h"
#include "mixer/fader.h"
#include "mixer/fit_label.h"
#include "mixer/gain_law.h"
#include "mixer/mixer_panel.h"
#include "mixer/mixer_strip.h"
#include "mixer/volume_value.h"
#include "mixer/tests/mixer_test_collection.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

#include <QTemporaryDir>

namespace tandra {
namespace {

using namespace mixer_testing;
using testing_support::eventually;

class MixerPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    }

    void addTwo() {
        ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic"),
                                      soundSource(musicId, "tandra.audio_input", "Music")}));
    }

    QTemporaryDir folder;
    CoreClient client;
};

TEST_F(MixerPanelTest, WithoutSoundOnlyTheEmptyStateShows) {
    MixerPanel panel(client);
    panel.show();
    EXPECT_TRUE(panel.channelIds().isEmpty());
    auto* empty = panel.findChild<QLabel*>("EmptyState");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
}

TEST_F(MixerPanelTest, EachRoutedSourceGetsAChannelInThePlansOrder) {
    MixerPanel panel(client);
    panel.show();
    addTwo();
    QStringList planned;
    for (const auto& entry : client.audioRouting(true).value("routes").toArray()) {
        planned << entry.toObject().value("source").toString();
    }
    ASSERT_EQ(planned.size(), 2);
    EXPECT_EQ(panel.channelIds(), planned);
    EXPECT_FALSE(panel.findChild<QLabel*>("EmptyState")->isVisible());
    auto* summary = panel.findChild<FitLabel*>("Muted");
    ASSERT_NE(summary, nullptr);
    const int stems = client.audioRouting(true).value("stems").toInt(-1);
    const QString dot(QChar(0x00B7));
    EXPECT_EQ(summary->texts(),
              (QStringList{QStringLiteral("2 of 8 viewer sliders used  %1  %2 stems").arg(dot).arg(stems),
                           QStringLiteral("2/8 sliders %1 %2 stems").arg(dot).arg(stems),
                           QStringLiteral("2/8 sliders")}));
    EXPECT_EQ(summary->toolTip(), summary->texts().first());
    // The longest text that fits is shown.
    summary->resize(summary->fontMetrics().horizontalAdvance(summary->texts()[1]) + 4, 20);
    EXPECT_EQ(summary->text(), summary->texts()[1]);
    summary->resize(summary->fontMetrics().horizontalAdvance("2/8 sliders") + 2, 20);
    EXPECT_EQ(summary->text(), "2/8 sliders");
}

TEST_F(MixerPanelTest, AFaderMoveReachesTheCoreAsAGainOnTheTravelGrid) {
    MixerPanel panel(client);
    panel.show();
    addTwo();
    MixerStrip* strip = panel.strip(micId);
    ASSERT_NE(strip, nullptr);
    strip->fader()->setValue(500);
    ASSERT_TRUE(eventually([&] {
        client.refresh();
        const QJsonValue gain = audioOf(client, micId).value("gain_db");
        return gain.isDouble() && std::abs(gain.toDouble() - (-18.0618)) < 0.001;
    }));
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Volume"));
    EXPECT_EQ(strip->volume()->valueText(), QStringLiteral("50%"));
}

// The hand rests on the fader longer than edits of one plain key stay joined: the press is still
// one undo step, and the next press another.
TEST_F(MixerPanelTest, AFaderHeldStillMidDragIsStillOneUndoStep) {
    MixerPanel panel(client);
    panel.show();
    addTwo();
    MixerStrip* strip = panel.strip(micId);
    ASSERT_NE(strip, nullptr);
    const QJsonValue before = audioOf(client, micId).value("gain_db");
    const auto storedGain = [&] {
        client.refresh();
        return audioOf(client, micId).value("gain_db");
    };
    strip->fader()->setSliderDown(true);
    strip->fader()->setValue(500);
    ASSERT_TRUE(eventually([&] { return storedGain() != before; }));
    QThread::msleep(800);
    strip->fader()->setValue(300);
    strip->fader()->setSliderDown(false);
    const QJsonValue first = storedGain();
    strip->fader()->setSliderDown(true);
    strip->fader()->setValue(700);
    strip->fader()->setSliderDown(false);
    ASSERT_NE(storedGain(), first);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(storedGain(), first);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(storedGain(), before);
}

TEST_F(MixerPanelTest, ATypedVolumeMovesTheFaderAndIsStoredSnapped) {
    MixerPanel panel(client);
    panel.show();
    addTwo();
    MixerStrip* strip = panel.strip(musicId);
    ASSERT_NE(strip, nullptr);
    QTest::mouseClick(strip->volume(), Qt::LeftButton);
    auto* editor = strip->volume()->findChild<QLineEdit*>("MixerValueEdit");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(strip->volume()->editing());
    editor->setText(QStringLiteral("-6 dB"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(strip->fader()->value(), 794);
    ASSERT_TRUE(eventually([&] {
        client.refresh();
        const QJsonValue gain = audioOf(client, musicId).value("gain_db");
        return gain.isDouble() && std::abs(gain.toDouble() - (-6.0108)) < 0.001;
    }));
}

TEST_F(MixerPanelTest, MuteIsOneUndoableStepAndTheStateMovesTheButtonBack) {
    MixerPanel panel(client);
    panel.show();
    addTwo();
    MixerStrip* strip = panel.strip(micId);
    ASSERT_NE(strip, nullptr);
    strip->muteButton()->click();
    EXPECT_TRUE(audioOf(client, micId).value("muted").toBool());
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Mute"));
    EXPECT_EQ(strip->muteButton()->toolTip(), QStringLiteral("Muted: click to unmute"));
    ASSERT_TRUE(client.undo());
    ASSERT_TRUE(eventually([&] { return !panel.strip(micId)->muteButton()->isChecked(); }));
    EXPECT_FALSE(audioOf(client, micId).value("muted").toBool());
}

TEST_F(MixerPanelTest, AGainChangedElsewhereMovesTheFaderWithoutSendingIt) {
    MixerPanel panel(client);
    panel.show();
    addTwo();
    ASSERT_TRUE(client.transact(
        "Elsewhere", QJsonArray{QJsonObject{
                         {"cmd", "set_audio"},
                         {"source", micId},
                         {"field", QJsonObject{{"field", "gain_db"}, {"value", -60.0}}}}}));
    ASSERT_TRUE(eventually([&] { return panel.strip(micId)->fader()->value() == 100; }));
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Elsewhere"));
}

TEST_F(MixerPanelTest, LockedVolumesDisableTheFadersButNotMute) {
    QSettings().setValue("mixer/lockVolumes", true);
    MixerPanel panel(client);
    panel.show();
    addTwo();
    MixerStrip* strip = panel.strip(micId);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->fader()->isEnabled());
    EXPECT_FALSE(strip->volume()->isEnabled());
    EXPECT_TRUE(strip->fader()->toolTip().endsWith("Volumes are locked (the mixer's menu)."));
    EXPECT_TRUE(strip->muteButton()->isEnabled());
}

TEST_F(MixerPanelTest, MovingAChannelReordersTheMixerAsOneStep) {
    MixerPanel panel(client);
    panel.show();
    addTwo();
    const QStringList before = panel.channelIds();
    ASSERT_EQ(before.size(), 2);
    panel.moveChannel(before[1], 0);
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Reorder mixer"));
    ASSERT_TRUE(eventually([&] {
        return panel.channelIds() == QStringList{before[1], before[0]};
    }));
}

TEST_F(MixerPanelTest, TheViewSettingFallsBackOnTheOlderKey) {
    QSettings settings;
    settings.setValue("mixer/layout", "vertical");
    EXPECT_EQ(MixerPanel::currentView(), QStringLiteral("vertical"));
    settings.setValue("mixer/layout", "");
    EXPECT_EQ(MixerPanel::currentView(), QStringLiteral("compact"));
    settings.setValue("mixer/view", "rows");
    EXPECT_EQ(MixerPanel::currentView(), QStringLiteral("rows"));
}

TEST_F(MixerPanelTest, TheSceneFilterHidesSourcesOfScenesThatAreNotOnAir) {
    addTwo();
    const QString other = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000a0f1");
    const QString loose = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f003");
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    ASSERT_TRUE(client.transact(
        "Elsewhere",
        QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", other}, {"name", "Other"}},
                   soundSource(loose, "tandra.audio_input", "Loose"),
                   QJsonObject{{"cmd", "add_audio"}, {"source", loose}},
                   QJsonObject{
                       {"cmd", "add_item"},
                       {"scene", other},
                       {"canvas", canvas},
                       {"item",
                        QJsonObject{{"id", "0192f3a0-7a5e-7000-8000-00000000e0f1"},
                                    {"scene_item_id", 1},
                                    {"content", QJsonObject{{"kind", "source"}, {"source", loose}}},
                                    {"visible", true},
                                    {"locked", false},
                                    {"placement", QJsonObject{{"kind", "full_canvas"}}},
                                    {"crop", QJsonObject{{"left", 0},
                                                         {"right", 0},
                                                         {"top", 0},
                                                         {"bottom", 0}}},
                                    {"blend", "normal"},
                                    {"pin_top", false}}}}}));
    MixerPanel panel(client);
    panel.show();
    ASSERT_TRUE(panel.channelIds().contains(loose)) << panel.channelIds().join(",").toStdString();
    EXPECT_FALSE(panel.strip(loose)->isVisible());
    EXPECT_TRUE(panel.strip(micId)->isVisible());
    QSettings().setValue("mixer/show", "all");
    client.refresh();  // a change notice runs the filter again
    ASSERT_TRUE(eventually([&] { return panel.strip(loose)->isVisible(); }));
}

}  // namespace
}  // namespace tandra
