// The message sounds window: what it shows of the stored settings, what OK stores, previews and
// the note about the headphones.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include "chat/sounds/chat_sound_player.h"
#include "chat/sounds/chat_sounds_dialog.h"
#include "core/core_client.h"
#include "testing/scratch_settings.h"

using namespace tandra::chat;

namespace {

class SoundsDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        tandra::testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
    }
    QTemporaryDir folder;
    tandra::CoreClient client;
    QList<float> gains;
    ChatSoundPlayer player{[this](const QVector<float>&, float gain) {
        gains.append(gain);
        return true;
    }};
};

}  // namespace

TEST_F(SoundsDialog, DefaultsShowSwitchedOffWithMentionAndWelcomeChecked) {
    ChatSoundsDialog dialog(client, &player);
    auto* on = dialog.findChild<QCheckBox*>("ChatSoundsOn");
    EXPECT_FALSE(on->isChecked());
    EXPECT_FALSE(dialog.findChild<QSlider*>("ChatSoundsVolume")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("ChatSound_mention")->isChecked());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("ChatSound_welcome")->isChecked());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("ChatSound_everyone")->isChecked());
    EXPECT_EQ(dialog.findChild<QSlider*>("ChatSoundsVolume")->value(), 70);
    auto* quiet = dialog.findChild<QSpinBox*>("ChatSoundsQuiet");
    EXPECT_EQ(quiet->value(), 2);
    quiet->setValue(0);
    EXPECT_EQ(quiet->text(), "Off");
    EXPECT_EQ(dialog.findChild<QComboBox*>("ChatSoundPick_mention")->currentData().toString(),
              "distinct-sparkle");
    on->setChecked(true);
    EXPECT_TRUE(dialog.findChild<QComboBox*>("ChatSoundPick_mention")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QComboBox*>("ChatSoundPick_vip")->isEnabled());
    // With no collection open the note is the ordinary one.
    bool ordinary = false;
    for (QLabel* label : dialog.findChildren<QLabel*>("Caption")) {
        ordinary = ordinary || label->text().startsWith("They play on your Headphones output");
    }
    EXPECT_TRUE(ordinary);
}

TEST_F(SoundsDialog, OkStoresWhatIsShownAndPreviewsPlayAtTheVolume) {
    ChatSoundsDialog dialog(client, &player);
    dialog.findChild<QCheckBox*>("ChatSoundsOn")->setChecked(true);
    dialog.findChild<QSlider*>("ChatSoundsVolume")->setValue(0);
    auto* pick = dialog.findChild<QComboBox*>("ChatSoundPick_welcome");
    const int pop = pick->findData("classic-pop");
    ASSERT_GE(pop, 0);
    pick->setCurrentIndex(pop);
    for (QToolButton* play : dialog.findChildren<QToolButton*>()) {
        if (play->accessibleName() == "Play the sound for Welcome (first message this stream)") {
            play->click();
        }
    }
    EXPECT_EQ(gains, QList<float>{0.0f});
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QSettings settings;
    EXPECT_TRUE(settings.value("chat/sounds/on").toBool());
    EXPECT_EQ(settings.value("chat/sounds/volume").toInt(), 0);
    EXPECT_EQ(settings.value("chat/sounds/welcome/sound").toString(), "classic-pop");
}

TEST_F(SoundsDialog, AStoredFileIsOfferedInItsRow) {
    QSettings().setValue("chat/sounds/vip/sound", "custom");
    QSettings().setValue("chat/sounds/vip/file", "/music/ding.ogg");
    ChatSoundsDialog dialog(client, &player);
    auto* pick = dialog.findChild<QComboBox*>("ChatSoundPick_vip");
    EXPECT_EQ(pick->currentText(), "Your file: ding.ogg");
    EXPECT_EQ(pick->itemText(pick->count() - 1), "Custom…");
    pick->setCurrentIndex(pick->findData("classic-bell"));
    EXPECT_EQ(dialog.rules().rows[3].file, "/music/ding.ogg");
    EXPECT_EQ(dialog.rules().rows[3].sound, "classic-bell");
}
