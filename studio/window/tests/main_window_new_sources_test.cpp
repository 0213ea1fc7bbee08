// The main window asks about a new source's sound through its card over the mixer when Orbisk
// is on, marks the channel it asks about, and asks nothing while the question is off or while
// the Orbisk audio set-up, which the mixer and the header bar open, is open.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "mixer/newsource/new_source_audio.h"
#include "mixer/newsource/new_source_card.h"
#include "mixer/setup/orbisk_setup_dialog.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/header_bar.h"
#include "window/live/destinations.h"
#include "window/main_window.h"
#include "window/new_source_asking.h"

namespace tandra {
namespace {

const QString micId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f101");
const QString guestId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f102");

QJsonArray micBatch(const CoreClient& client, const QString& id, int layer) {
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject item = testing_support::fullLayer(
        client.readers().programScene(), canvas,
        QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d1%1").arg(layer, 2, 10, QLatin1Char('0')),
        id);
    QJsonObject record = item.value("item").toObject();
    record.insert("scene_item_id", 10 + layer);
    item.insert("item", record);
    return {QJsonObject{{"cmd", "create_source"},
                        {"id", id},
                        {"type_id", "tandra.audio_input"},
                        {"name", "Mic"},
                        {"props", QJsonObject{{"values", QJsonObject{}}}},
                        {"audio", QJsonObject{{"gain_db", 0},
                                              {"pan", 0.5},
                                              {"muted", false},
                                              {"mono", false},
                                              {"sync_offset", 0},
                                              {"tracks", 1},
                                              {"monitor", "off"},
                                              {"visibility", "public"}}}},
            item};
}

class MainWindowNewSources : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        QSettings().setValue("destinations/on", QStringList{"orbisk"});
        NewSourceAudioCard::setDismissMs(0);
        testing_support::openTwoScenes(client);
    }
    void TearDown() override { QSettings().clear(); }

    QTemporaryDir folder;
    CoreClient client;
};

TEST_F(MainWindowNewSources, ANotedMicrophoneIsAskedAboutOverTheMixer) {
    MainWindow window(client, "Test", QString());
    window.show();
    auto* card = window.findChild<NewSourceAudioCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(newSourceAskContext(window).orbiskOn);
    EXPECT_TRUE(newSourceAskContext(window).askEnabled);
    newSourceAudio().note(micId);
    ASSERT_TRUE(client.transact("Add Mic", micBatch(client, micId, 1)));
    EXPECT_EQ(card->current(), micId);
    EXPECT_TRUE(card->isVisible());
    auto* mixer = window.findChild<MixerPanel*>();
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(testing_support::eventually([&] {
        for (QWidget* strip : mixer->findChildren<QWidget*>()) {
            if (strip->property("asking").toBool()) {
                return true;
            }
        }
        return false;
    }));
    // Asking for the Orbisk audio set-up closes the card: the set-up asks about every source.
    emit mixer->openOrbiskSetup();
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(card->current().isEmpty());
}

TEST_F(MainWindowNewSources, WithTheQuestionOffNothingIsAsked) {
    QSettings settings;
    setAskNewSources(settings, false);
    MainWindow window(client, "Test", QString());
    window.show();
    auto* card = window.findChild<NewSourceAudioCard*>();
    ASSERT_NE(card, nullptr);
    newSourceAudio().note(guestId);
    ASSERT_TRUE(client.transact("Add Guest", micBatch(client, guestId, 2)));
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(card->current().isEmpty());
}

TEST_F(MainWindowNewSources, TheOrbiskSetupOpensOnceAndHoldsTheQuestionBack) {
    MainWindow window(client, "Test", QString());
    window.show();
    auto* mixer = window.findChild<MixerPanel*>();
    ASSERT_NE(mixer, nullptr);
    emit mixer->openOrbiskSetup();
    auto* dialog = window.findChild<OrbiskSetupDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(newSourceAskContext(window).setupOpen);
    emit window.headerBar()->orbiskSetupRequested();
    EXPECT_EQ(window.findChildren<OrbiskSetupDialog*>().size(), 1);
    // While it is open a new source is not asked about, and not afterwards either.
    newSourceAudio().note(guestId);
    ASSERT_TRUE(client.transact("Add Guest", micBatch(client, guestId, 2)));
    auto* card = window.findChild<NewSourceAudioCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->current().isEmpty());
    QPointer<OrbiskSetupDialog> closing = dialog;
    dialog->reject();
    EXPECT_TRUE(testing_support::eventually([&] { return closing.isNull(); }));
    EXPECT_FALSE(newSourceAskContext(window).setupOpen);
    EXPECT_TRUE(card->current().isEmpty());
}

TEST_F(MainWindowNewSources, StartUpsSelfTestsAskNothingButTheCardsOwn) {
    setNewSourceAskingForLaunch({"--idle-wakeups", "--idle-wakeups-seconds", "2"});
    EXPECT_FALSE(newSourceAskingAllowed());
    setNewSourceAskingForLaunch({});
    EXPECT_FALSE(newSourceAskingAllowed());
    QSettings().setValue("destinations/on", QStringList{"platform:twitch"});
    NewSourceAudioCard::setDismissMs(45000);
    setNewSourceAskingForLaunch({"--new-source-card", "card.png"});
    EXPECT_TRUE(newSourceAskingAllowed());
    EXPECT_TRUE(destinations::on().contains("orbisk"));
    EXPECT_EQ(NewSourceAudioCard::dismissMs(), 0);
    // The picture mode never dismisses the card and leaves the asking alone.
    NewSourceAudioCard::setDismissMs(45000);
    setNewSourceAskingForLaunch({"--snapshot", "shot.png"});
    EXPECT_EQ(NewSourceAudioCard::dismissMs(), 0);
    EXPECT_TRUE(newSourceAskingAllowed());
    NewSourceAudioCard::setDismissMs(45000);
    setNewSourceAskingForLaunch({"--collection", "Other"});
    EXPECT_EQ(NewSourceAudioCard::dismissMs(), 45000);
    EXPECT_TRUE(newSourceAskingAllowed());
    NewSourceAudioCard::setDismissMs(0);
}

}  // namespace
}  // namespace tandra
