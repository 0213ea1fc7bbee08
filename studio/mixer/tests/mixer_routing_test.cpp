// What viewers get of each channel, set from the mixer over a real core: the visibility choice,
// the stem switch, and marking a source as having no audio and back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "mixer/mixer_strip.h"
#include "mixer/tests/mixer_test_collection.h"
#include "mixer/visibility_combo.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using namespace mixer_testing;
using testing_support::eventually;

class MixerRoutingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        QSettings().setValue("mixer/view", "rows");
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
        ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic"),
                                      soundSource(musicId, "tandra.audio_input", "Music")}));
    }

    QAction* moreAction(MixerStrip* strip, const QString& text) {
        for (QAction* action : strip->moreMenu()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    QTemporaryDir folder;
    CoreClient client;
};

TEST_F(MixerRoutingTest, ChoosingWhatViewersGetSendsOneRoutingEdit) {
    MixerPanel panel(client);
    panel.show();
    auto* combo = panel.strip(micId)->findChild<VisibilityCombo*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentKey(), "public");
    EXPECT_EQ(combo->toolTip(),
              "Viewers + VOD: Viewers get a slider for it, and it is in the VOD.");
    combo->setCurrentIndex(1);
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString(), "public_drop_vod");
    EXPECT_EQ(client.undoLabel(), "Audio routing");
    // The route changed: the channels are built again from the new plan.
    ASSERT_TRUE(eventually([&] {
        auto* rebuilt = panel.strip(micId)->findChild<VisibilityCombo*>();
        return rebuilt != nullptr && rebuilt->currentKey() == "public_drop_vod";
    }));
}

TEST_F(MixerRoutingTest, AChannelWithoutASliderOffersTheStemSwitch) {
    ASSERT_TRUE(client.transact(
        "Hide", QJsonArray{QJsonObject{
                    {"cmd", "set_audio"},
                    {"source", musicId},
                    {"field", QJsonObject{{"field", "visibility"}, {"value", "hidden_keep_vod"}}}}}));
    MixerPanel panel(client);
    panel.show();
    EXPECT_EQ(panel.strip(micId)->findChild<QCheckBox*>(), nullptr);  // its own slider
    auto* stem = panel.strip(musicId)->findChild<QCheckBox*>();
    ASSERT_NE(stem, nullptr);
    EXPECT_TRUE(stem->isChecked());
    stem->setChecked(false);
    EXPECT_FALSE(audioOf(client, musicId).value("stem").toBool(true));
    EXPECT_EQ(client.undoLabel(), "Don't record as a stem");
}

TEST_F(MixerRoutingTest, ASourceMarkedSilentIsListedUnderNoAudioAndComesBack) {
    MixerPanel panel(client);
    panel.show();
    QAction* mark = moreAction(panel.strip(micId), "Mark as no audio");
    ASSERT_NE(mark, nullptr);
    mark->trigger();
    EXPECT_EQ(client.undoLabel(), "Mark no audio");
    QToolButton* back = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QToolButton* button : panel.findChildren<QToolButton*>()) {
            if (button->text() == "Has audio" && button->isVisible()) {
                back = button;
            }
        }
        return back != nullptr;
    }));
    EXPECT_FALSE(panel.channelIds().contains(micId));
    back->click();
    EXPECT_EQ(client.undoLabel(), "Mark has audio");
    ASSERT_TRUE(eventually([&] { return panel.channelIds().contains(micId); }));
}

TEST_F(MixerRoutingTest, StripsOfferTheChoiceInTheMoreMenu) {
    QSettings().setValue("mixer/view", "vertical");
    MixerPanel panel(client);
    panel.show();
    QAction* viewers = moreAction(panel.strip(micId), "For viewers");
    ASSERT_NE(viewers, nullptr);
    ASSERT_NE(viewers->menu(), nullptr);
    const QList<QAction*> choices = viewers->menu()->actions();
    ASSERT_EQ(choices.size(), 5);
    EXPECT_TRUE(choices[0]->isChecked());
    choices[4]->trigger();
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString(), "not_sent");
}

}  // namespace
}  // namespace tandra
