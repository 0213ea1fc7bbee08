// The Go live window over the real core's stream-key check (keys kept in memory): its rows in
// canvas order, the summary, what a missing key holds back, a pasted key stored only on Go live,
// the drawers with their audio choices, and the records it hands back.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "live/go_live_dialog.h"
#include "live/go_live_toggle.h"
#include "live/info/category_picker.h"
#include "live/info/chip_input.h"
#include "live/info/stream_info_editor.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::eventually;

const char* const kKeyless = "golive-test-a";
const char* const kKeyed = "golive-test-b";

QJsonObject platform(const QString& dest, const QString& name, const QString& key = "kick",
                     const QString& canvas = "main") {
    return {{"kind", "platform"}, {"platform", key}, {"dest", dest}, {"name", name},
            {"server", "rtmp://a.example/" + dest}, {"canvas", canvas},
            {"canvas_info", QJsonObject{{"resolution", QJsonArray{1920, 1080}}}}};
}

const QJsonObject kWhip{{"kind", "whip"}, {"url", "https://w.example/one"}, {"name", "Server"},
                        {"id", "w1"}, {"canvas", "vertical"}};
const QJsonObject kService{{"kind", "orbisk"}, {"user", "ann"}, {"protocol", "quillet"},
                           {"canvas_info", QJsonObject{{"resolution", QJsonArray{1920, 1080}}}}};

QStringList names(const GoLiveDialog& dialog, const char* object) {
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>(object)) {
        texts.append(label->text());
    }
    return texts;
}

QLabel* labelSaying(const GoLiveDialog& dialog, const QString& start) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().startsWith(start)) {
            return label;
        }
    }
    return nullptr;
}

QString summaryOf(const GoLiveDialog& dialog) {
    const auto lines = dialog.findChildren<QLabel*>("Muted");
    for (QLabel* line : lines) {
        if (line->text().contains(" ready")) {
            return line->text();
        }
    }
    return {};
}

class GoLiveDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        qputenv("TANDRA_ACCOUNT_STORE", "memory");
        takeCoreString(core_stream_key_set(kKeyless, ""));
        takeCoreString(core_stream_key_set(kKeyed, "live_b"));
    }
    void TearDown() override {
        GoLiveDialog::setDestinationEditor({});
        GoLiveDialog::setAudioPlanSource({});
        takeCoreString(core_stream_key_set(kKeyless, ""));
        takeCoreString(core_stream_key_set(kKeyed, ""));
        QSettings().clear();
    }

    QTemporaryDir settings_;
};

TEST_F(GoLiveDialogTest, RowsGoByCanvasAndRecordsComeBackInTheirOwnOrder) {
    GoLiveDialog dialog(QJsonArray{kWhip, platform(kKeyed, "Kick"), kService});
    EXPECT_EQ(names(dialog, "GoLiveDestName"), QStringList({"Kick", "Orbisk", "Server"}));
    EXPECT_NE(labelSaying(dialog, "HORIZONTAL"), nullptr);
    EXPECT_NE(labelSaying(dialog, "VERTICAL"), nullptr);
    EXPECT_NE(labelSaying(dialog, "DESTINATIONS"), nullptr);
    EXPECT_EQ(names(dialog, "GoLiveDestSub").value(1), "as @ann over Quillet · 1080p60");
    EXPECT_EQ(names(dialog, "GoLiveDestSub").value(2), "Custom server");
    EXPECT_EQ(summaryOf(dialog), "3 ready");
    ASSERT_NE(labelSaying(dialog, "Going live to"), nullptr);
    EXPECT_EQ(labelSaying(dialog, "Going live to")->text(), "Going live to 3 of 3 destinations at once.");

    QLineEdit* token = nullptr;
    for (QLineEdit* edit : dialog.drawer(0)->findChildren<QLineEdit*>()) {
        if (edit->placeholderText() == "If the server needs one") {
            token = edit;
        }
    }
    ASSERT_NE(token, nullptr);
    token->setText(" secret ");
    const QJsonArray chosen = dialog.chosenDestinations();
    QStringList kinds;
    for (const QJsonValue& one : chosen) {
        kinds.append(one.toObject().value("kind").toString());
    }
    ASSERT_EQ(kinds, QStringList({"whip", "platform", "orbisk"})) << "in the order handed in";
    EXPECT_EQ(chosen[0].toObject(),
              QJsonObject({{"kind", "whip"}, {"url", "https://w.example/one"}, {"name", "Server"},
                           {"id", "w1"}, {"dest", "w1"}, {"canvas", "vertical"}, {"token", " secret "}}));
    EXPECT_EQ(chosen[1].toObject().value("canvas"), "main");
    EXPECT_FALSE(chosen[1].toObject().contains("canvas_info"));
    EXPECT_FALSE(chosen[2].toObject().contains("canvas")) << "the service carries no canvas";
    EXPECT_EQ(chosen[2].toObject().value("protocol"), "quillet");
}

TEST_F(GoLiveDialogTest, APictureIsFilledWithItsStreamInfoAndRows) {
    GoLiveDialog dialog(QJsonArray{kService, kWhip});
    dialog.fillForSnapshot("Chess night", "Chess", "https://x/c.png", {"chill"}, {1}, 1);
    ASSERT_NE(dialog.streamInfoEditor(), nullptr);
    EXPECT_EQ(dialog.streamInfoEditor()->titleEdit()->text(), "Chess night");
    EXPECT_EQ(dialog.streamInfoEditor()->categoryPicker()->name(), "Chess");
    EXPECT_EQ(dialog.streamInfoEditor()->tagInput()->chips(), QStringList({"chill"}));
    EXPECT_FALSE(dialog.toggle(1)->isOn());
    EXPECT_FALSE(dialog.drawer(1)->isHidden());
    EXPECT_EQ(summaryOf(dialog), "1 ready · Server skipped this stream");
}

TEST_F(GoLiveDialogTest, OneDestinationHasNoCountLineAndTheServiceNoDrawer) {
    GoLiveDialog dialog(kService);
    EXPECT_EQ(labelSaying(dialog, "Going live to"), nullptr);
    EXPECT_EQ(labelSaying(dialog, "DESTINATIONS"), nullptr);
    EXPECT_EQ(labelSaying(dialog, "STREAM KEYS"), nullptr);
    EXPECT_EQ(summaryOf(dialog), "1 ready");
    EXPECT_EQ(dialog.drawer(0), nullptr);
}

TEST_F(GoLiveDialogTest, EveryKeyMissingHoldsGoLiveBackAndAPastedKeyIsStoredOnGoLive) {
    GoLiveDialog dialog(QJsonArray{platform(kKeyless, "Mine"), kWhip});
    dialog.show();
    EXPECT_EQ(summaryOf(dialog), "1 ready · Mine needs a stream key");
    QLabel* chip = dialog.findChildren<QLabel*>("GoLiveStatus").value(0);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), "Needs a key");
    QLineEdit* box = dialog.keyBox(0);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisibleTo(&dialog));
    EXPECT_EQ(box->placeholderText(), "Paste your stream key");
    EXPECT_EQ(dialog.findChild<QLabel*>("GoLiveKeyReason")->text(), "Mine · no stream key");

    // With the other destination off, nothing chosen is ready: Go live points at the box.
    dialog.toggle(1)->setOn(false);
    EXPECT_EQ(summaryOf(dialog), "0 ready · Mine needs a stream key · Server skipped this stream");
    EXPECT_EQ(names(dialog, "GoLiveDestSub").value(1), "Off for this stream · still saved");
    dialog.goLiveButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_NE(labelSaying(dialog, "Add the stream key"), nullptr);
    EXPECT_EQ(labelSaying(dialog, "Add the stream key")->text(),
              "Add the stream key for Mine first: paste it in its box.");
    EXPECT_TRUE(eventually([&] { return box->hasFocus(); }));

    box->setText("   ");
    EXPECT_EQ(chip->text(), "Needs a key") << "spaces are no key";
    box->setText(" live_new ");
    EXPECT_EQ(chip->text(), "Ready");
    EXPECT_EQ(dialog.findChild<QLabel*>("GoLiveKeyReason")->text(), "Mine · new key, saved when you go live");
    dialog.toggle(1)->setOn(true);
    EXPECT_EQ(names(dialog, "GoLiveDestSub").value(1), "Custom server") << "the subtitle comes back";
    EXPECT_EQ(core_stream_key_exists(kKeyless), 0) << "nothing is stored before Go live";
    EXPECT_EQ(dialog.chosenDestination(0).value("key"), "live_new");
    dialog.goLiveButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(core_stream_key_exists(kKeyless), 1);
}

TEST_F(GoLiveDialogTest, CancelAfterTypingAKeyStoresNothing) {
    GoLiveDialog dialog(platform(kKeyless, "Mine"));
    dialog.keyBox(0)->setText("live_typed");
    testing_support::whenModal([](QDialog* shown) {
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(core_stream_key_exists(kKeyless), 0);
}

TEST_F(GoLiveDialogTest, AllOffStillGoesThroughTheSequence) {
    GoLiveDialog dialog(QJsonArray{platform(kKeyed, "Kick"), kService});
    dialog.toggle(0)->setOn(false);
    dialog.toggle(1)->setOn(false);
    EXPECT_EQ(summaryOf(dialog), "0 ready · Kick, Orbisk skipped this stream");
    EXPECT_TRUE(dialog.findChildren<QLabel*>("GoLiveStatus").value(0)->isHidden());
    dialog.goLiveButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.chosenDestinations().isEmpty());
}

TEST_F(GoLiveDialogTest, ATwitchDrawerOpensOnItsHeaderAndItsChoicesAreSaved) {
    QSettings().setValue("destinations/platforms",
                         QJsonDocument(QJsonArray{QJsonObject{{"id", kKeyed}, {"platform", "twitch"}}}).toJson());
    GoLiveDialog::setAudioPlanSource([] {
        return QJsonObject{{"twitch_vod", QJsonObject{{"excluded", QJsonArray{"Music"}}}}};
    });
    GoLiveDialog dialog(platform(kKeyed, "Twitch", "twitch"));
    dialog.show();
    QFrame* drawer = dialog.drawer(0);
    ASSERT_NE(drawer, nullptr);
    EXPECT_FALSE(drawer->isVisible());
    auto* header = dialog.findChild<QWidget*>("GoLiveDestRow");
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(drawer->isVisible());
    QTest::mouseClick(dialog.toggle(0), Qt::LeftButton);
    EXPECT_TRUE(drawer->isVisible()) << "the switch does not open or close the drawer";
    EXPECT_FALSE(dialog.toggle(0)->isOn());
    dialog.toggle(0)->setOn(true);

    auto* sent = drawer->findChild<QComboBox*>("AudioSent");
    ASSERT_NE(sent, nullptr);
    QComboBox* vod = nullptr;
    for (QComboBox* combo : drawer->findChildren<QComboBox*>()) {
        if (combo != sent) {
            vod = combo;
        }
    }
    ASSERT_NE(vod, nullptr);
    QLabel* vodNote = labelSaying(dialog, "Excluded from the VOD mix: Music.");
    ASSERT_NE(vodNote, nullptr);
    vod->setCurrentIndex(vod->findData("on"));
    sent->setCurrentIndex(sent->findData("vod_safe"));
    EXPECT_FALSE(vod->isEnabled());
    EXPECT_EQ(vodNote->text(),
              "Not needed while Audio sent leaves Live-only sources out: Twitch's VOD is that mix already.");
    EXPECT_NE(labelSaying(dialog, "Live viewers on Twitch won't hear"), nullptr);
    EXPECT_TRUE(labelSaying(dialog, "Live viewers on Twitch won't hear")->text().endsWith("Left out now: Music."));
    const QJsonObject chosen = dialog.chosenDestination(0);
    EXPECT_EQ(chosen.value("audio_mix"), "vod_safe");
    EXPECT_EQ(chosen.value("vod_safe_audio"), "on");
    dialog.goLiveButton()->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(QSettings().value(QString("destinations/vod_safe_audio/") + kKeyed).toString(), "on");
    EXPECT_EQ(QJsonDocument::fromJson(QSettings().value("destinations/platforms").toByteArray())
                  .array()[0].toObject().value("audio_mix"),
              "vod_safe");
}

TEST_F(GoLiveDialogTest, TheDestinationEditorUpdatesTheRecordAndTheKeys) {
    QString asked;
    GoLiveDialog::setDestinationEditor([&asked](const QString& dest, QWidget*) {
        asked = dest;
        takeCoreString(core_stream_key_set(dest.toUtf8().constData(), "live_fixed"));
        return QJsonObject{{"server", "rtmp://b.example/live"}};
    });
    GoLiveDialog dialog(platform(kKeyless, "Mine"));
    auto* edit = dialog.findChild<QPushButton*>("GoLiveKeyEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "Edit Mine…");
    edit->click();
    EXPECT_EQ(asked, kKeyless);
    EXPECT_EQ(dialog.findChildren<QLabel*>("GoLiveStatus").value(0)->text(), "Ready");
    EXPECT_EQ(dialog.chosenDestination(0).value("server"), "rtmp://b.example/live");
    EXPECT_FALSE(GoLiveDialog::keysNeedAttention(QJsonArray{platform(kKeyless, "Mine")}));
    EXPECT_TRUE(GoLiveDialog::keysNeedAttention(QJsonArray{platform("golive-test-none", "None")}));
}

TEST_F(GoLiveDialogTest, ReturnGoesLiveExceptInAFieldOrOnCancel) {
    for (const char* where : {"switch", "token", "cancel"}) {
        GoLiveDialog dialog(kWhip);
        testing_support::whenModal([&dialog, where](QDialog* shown) {
            QWidget* target = dialog.toggle(0);
            if (QString(where) == "token") {
                dialog.drawer(0)->show();
                target = dialog.drawer(0)->findChild<QLineEdit*>();
            } else if (QString(where) == "cancel") {
                for (QPushButton* button : shown->findChildren<QPushButton*>()) {
                    if (button->text() == "Cancel") {
                        target = button;
                    }
                }
            }
            shown->activateWindow();
            target->setFocus();
            if (!eventually([&] { return QApplication::focusWidget() == target; })) {
                ADD_FAILURE() << "the dialog never took the focus";
                shown->reject();
                return;
            }
            QTest::keyClick(target, Qt::Key_Return);
            if (shown->isVisible()) {
                // Ctrl+Return always goes live.
                QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
            }
        });
        const int answer = dialog.exec();
        if (QString(where) == "cancel") {
            EXPECT_EQ(answer, QDialog::Rejected);
        } else {
            EXPECT_EQ(answer, QDialog::Accepted) << where;
        }
        if (QString(where) == "switch") {
            EXPECT_FALSE(dialog.toggle(0)->isOn()) << "Return on the switch flips it";
        }
    }
}

}  // namespace
}  // namespace tandra
