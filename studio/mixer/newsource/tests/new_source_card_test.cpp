// The card that asks where a new source's sound goes, over a real core: what it starts from, what
// Apply sends, the queue, and each way it closes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "mixer/newsource/new_source_audio.h"
#include "mixer/newsource/new_source_card.h"
#include "mixer/tests/mixer_test_collection.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using namespace mixer_testing;
using testing_support::eventually;

const QString spotifyId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f003");

QJsonObject withSound(const QString& id, const QString& typeId, const QString& name,
                      const QString& visibility) {
    QJsonObject create = soundSource(id, typeId, name);
    create.insert("audio", QJsonObject{{"gain_db", 0},
                                       {"pan", 0.5},
                                       {"muted", false},
                                       {"mono", false},
                                       {"sync_offset", 0},
                                       {"tracks", 1},
                                       {"monitor", "off"},
                                       {"visibility", visibility}});
    return create;
}

class NewSourceCardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
        NewSourceAudioCard::setDismissMs(0);
        window.resize(900, 600);
        auto* box = new QVBoxLayout(&window);
        box->addWidget(entry);
        box->addWidget(anchor, 1);
        card = new NewSourceAudioCard(client, &window);
        card->setAnchor(anchor);
        window.show();
        entry->setFocus();
    }

    // Creates the source with its sound in a layer on air, noted first as the add flow does,
    // and hands what the batch asks about to the card.
    void add(const QJsonObject& creation) {
        const QString id = creation.value("id").toString();
        tracker.note(id);
        QJsonArray commands{creation};
        const StateReaders& state = client.readers();
        ++layers;
        commands.append(QJsonObject{
            {"cmd", "add_item"},
            {"scene", state.programScene()},
            {"canvas", state.mainCanvas().value("id").toString()},
            {"item",
             QJsonObject{
                 {"id", QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e%1")
                            .arg(layers, 3, 10, QLatin1Char('0'))},
                 {"scene_item_id", layers},
                 {"content", QJsonObject{{"kind", "source"}, {"source", id}}},
                 {"visible", true},
                 {"locked", false},
                 {"placement", QJsonObject{{"kind", "full_canvas"}}},
                 {"crop", QJsonObject{{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}}},
                 {"blend", "normal"},
                 {"pin_top", false}}}});
        ASSERT_TRUE(client.transact(QStringLiteral("Add %1").arg(id), commands));
        card->ask(tracker.take(
            commands,
            {.orbiskOn = true, .askEnabled = true, .setupOpen = false, .askingAllowed = true}));
    }

    QAbstractButton* button(const QString& accessibleName) {
        for (auto* candidate : card->findChildren<QAbstractButton*>()) {
            if (candidate->accessibleName() == accessibleName) {
                return candidate;
            }
        }
        ADD_FAILURE() << accessibleName.toStdString();
        return nullptr;
    }

    QPushButton* push(const QString& text) {
        for (auto* candidate : card->findChildren<QPushButton*>()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    QString note() {
        // The note is the last caption of the card.
        const auto captions = card->findChildren<QLabel*>("Caption");
        return captions.isEmpty() ? QString() : captions.last()->text();
    }

    QTemporaryDir folder;
    CoreClient client;
    NewSourceAudio tracker;
    QWidget window;
    QLineEdit* entry = new QLineEdit;
    QWidget* anchor = new QWidget;
    NewSourceAudioCard* card = nullptr;
    int layers = 0;
};

TEST_F(NewSourceCardTest, ANewMicrophoneIsAskedAtOnceAndStartsOnOwnSliderInVod) {
    QSignalSpy asking(card, &NewSourceAudioCard::asking);
    add(withSound(micId, "tandra.audio_input", "Mic", "public"));
    EXPECT_EQ(card->current(), micId);
    EXPECT_TRUE(card->isVisible());
    ASSERT_EQ(asking.size(), 1);
    EXPECT_EQ(asking.at(0).at(0).toString(), micId);
    EXPECT_TRUE(button("Who hears it: Own slider")->isChecked());
    EXPECT_TRUE(button("In your VOD: In VOD")->isChecked());
    EXPECT_EQ(card->findChild<QLabel*>("PermissionTitle")->text(), "New source: Mic");
    EXPECT_EQ(note(), "Live only is for music you can't keep in recordings.");
    EXPECT_EQ(push("Apply")->accessibleDescription(), "Apply Own slider, In VOD for Mic");
    // The card never takes the keyboard from the window.
    EXPECT_TRUE(entry->hasFocus() || QApplication::focusWidget() == nullptr ||
                QApplication::focusWidget() == entry);
    EXPECT_FALSE(card->isAncestorOf(QApplication::focusWidget()));
    // It sits inside the anchor along its bottom right.
    const QRect anchorRect(anchor->mapTo(&window, QPoint(0, 0)), anchor->size());
    EXPECT_EQ(card->x(), anchorRect.right() - 340 - 9);
    EXPECT_EQ(card->y(), anchorRect.bottom() - card->height() - 9);
}

TEST_F(NewSourceCardTest, LiveOnlyAppliedIsOneUndoableEditThatNeverAsksAgain) {
    add(withSound(micId, "tandra.audio_input", "Mic", "public"));
    button("In your VOD: Live only")->click();
    EXPECT_TRUE(card->touched());
    push("Apply")->click();
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString(), "public_drop_vod");
    EXPECT_EQ(client.undoLabel(), "Audio for Mic");
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(card->current().isEmpty());
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString(), "public");
    ASSERT_TRUE(client.redo());
    EXPECT_FALSE(card->isVisible());
}

TEST_F(NewSourceCardTest, MusicStartsLiveOnlyAndSaysWhyUntilTouched) {
    add(withSound(spotifyId, "tandra.audio_output", "Spotify", "public_drop_vod"));
    ASSERT_EQ(card->current(), spotifyId);
    EXPECT_TRUE(button("In your VOD: Live only")->isChecked());
    EXPECT_EQ(note(),
              "Sounds like music, so it starts as Live only. Live only is for music you can't keep "
              "in recordings.");
    button("Who hears it: No slider")->click();
    EXPECT_EQ(note(), "Live only is for music you can't keep in recordings.");
    EXPECT_EQ(card->choice(), (NewSourceChoice{"no_slider", false}));
}

TEST_F(NewSourceCardTest, NotSentLeavesNoVodChoice) {
    add(withSound(micId, "tandra.audio_input", "Mic", "public"));
    button("Who hears it: Not sent")->click();
    EXPECT_FALSE(button("In your VOD: In VOD")->isEnabled());
    EXPECT_FALSE(button("In your VOD: In VOD")->isChecked());
    EXPECT_FALSE(button("In your VOD: Live only")->isChecked());
    EXPECT_EQ(note(), "Not sent, so it isn't in the VOD.");
    EXPECT_EQ(push("Apply")->accessibleDescription(), "Apply Not sent, not in the VOD for Mic");
    push("Apply")->click();
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString(), "not_sent");
}

TEST_F(NewSourceCardTest, KeepingItAsItIsSendsNothing) {
    add(withSound(micId, "tandra.audio_input", "Mic", "public"));
    const QString label = client.undoLabel();
    const QJsonObject audio = audioOf(client, micId);
    button("Keep it as it is")->click();
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(client.undoLabel(), label);
    EXPECT_EQ(audioOf(client, micId), audio);
}

TEST_F(NewSourceCardTest, TwoNewSourcesAreAskedOneAfterTheOther) {
    add(withSound(micId, "tandra.audio_input", "Mic", "public"));
    add(withSound(musicId, "tandra.audio_output", "Lofi playlist", "public_drop_vod"));
    EXPECT_EQ(card->current(), micId);
    auto* more = card->findChildren<QLabel*>("Caption").first();
    EXPECT_EQ(more->text(), "1 more");
    EXPECT_TRUE(more->isVisible());
    push("Apply")->click();
    EXPECT_EQ(card->current(), musicId);
    EXPECT_TRUE(button("In your VOD: Live only")->isChecked());
    EXPECT_FALSE(more->isVisible());
    button("Keep it as it is")->click();
    EXPECT_FALSE(card->isVisible());
    // A further new source is asked about again.
    add(withSound(spotifyId, "tandra.audio_output", "Spotify", "public_drop_vod"));
    EXPECT_EQ(card->current(), spotifyId);
}

TEST_F(NewSourceCardTest, DontAskStoresTheSettingAndDropsTheQueue) {
    QSignalSpy stopped(card, &NewSourceAudioCard::stoppedAsking);
    add(withSound(micId, "tandra.audio_input", "Mic", "public"));
    add(withSound(musicId, "tandra.audio_output", "Lofi playlist", "public_drop_vod"));
    push("Don't ask for new sources")->click();
    EXPECT_EQ(stopped.size(), 1);
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(card->queued().isEmpty());
    EXPECT_FALSE(askNewSources(QSettings()));
}

TEST_F(NewSourceCardTest, UndoingTheSourcesCreationClosesTheCard) {
    QSignalSpy asking(card, &NewSourceAudioCard::asking);
    add(withSound(micId, "tandra.audio_input", "Mic", "public"));
    ASSERT_TRUE(card->isVisible());
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(eventually([&] { return !card->isVisible(); }));
    EXPECT_EQ(asking.last().at(0).toString(), QString());
}

TEST_F(NewSourceCardTest, AnUntouchedCardMovesOnByItselfButATouchedOneStays) {
    NewSourceAudioCard::setDismissMs(1);
    add(withSound(micId, "tandra.audio_input", "Mic", "public"));
    EXPECT_TRUE(eventually([&] { return !card->isVisible(); }));
    add(withSound(musicId, "tandra.audio_input", "Guest", "public"));
    ASSERT_EQ(card->current(), musicId);
    button("In your VOD: Live only")->click();
    NewSourceAudioCard::setDismissMs(0);
    QSignalSpy asking(card, &NewSourceAudioCard::asking);
    // A source still asked about keeps the card up however long the user takes.
    add(withSound(spotifyId, "tandra.audio_output", "Spotify", "public_drop_vod"));
    EXPECT_EQ(card->current(), musicId);
    EXPECT_TRUE(asking.isEmpty());
}

TEST_F(NewSourceCardTest, AnUnknownSourceIsDroppedAndTheCardStaysIdle) {
    card->ask({QStringLiteral("0192f3a0-7a5e-7000-8000-00000000ffff")});
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(card->queued().isEmpty());
}

}  // namespace
}  // namespace tandra
