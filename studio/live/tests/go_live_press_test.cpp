// The go-live sequence over scripted stream-info hooks: when it goes live at once, when it saves
// first, and what a refusal, a cancelled question, a late answer or the deadline leave behind.

#include <gtest/gtest.h>

#include <memory>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include "live/go_live_press.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra::golive {
namespace {

using testing_support::eventually;

const QString kPressAgain =
    " Press Go live again to go live with what the platforms already have.";

// A dialog's side of the press: what it was told, and the save the press started.
struct Script {
    bool skip = false;
    bool read = true;
    bool lit = true;
    QString blocker;
    int saves = 0;
    std::function<void(const QJsonObject&)> answer;
    QString status;
    bool busy = false;
    bool proceeded = false;

    std::unique_ptr<Press> make(bool withStreamInfo = true) {
        Press::Hooks hooks;
        if (withStreamInfo) {
            hooks.skipStreamInfo = [this] { return skip; };
            hooks.streamInfoRead = [this] { return read; };
            hooks.anySavesToLit = [this] { return lit; };
            hooks.saveBlocker = [this] { return blocker; };
            hooks.saveStreamInfo = [this](std::function<void(const QJsonObject&)> done) {
                ++saves;
                answer = std::move(done);
            };
        }
        Press::Ui ui;
        ui.showStatus = [this](const QString& text) { status = text; };
        ui.setBusy = [this](bool on) { busy = on; };
        ui.proceed = [this] { proceeded = true; };
        return std::make_unique<Press>(std::move(hooks), std::move(ui));
    }
};

TEST(GoLivePress, GoesLiveAtOnceWhenThereIsNothingToSave) {
    const struct {
        const char* what;
        bool withStreamInfo, skip, read, lit;
    } rows[] = {
        {"no stream info editor", false, false, true, true},
        {"updates switched off", true, true, true, true},
        {"not read yet", true, false, false, true},
        {"no logo lit", true, false, true, false},
    };
    for (const auto& row : rows) {
        Script script;
        script.skip = row.skip;
        script.read = row.read;
        script.lit = row.lit;
        auto press = script.make(row.withStreamInfo);
        press->press();
        EXPECT_TRUE(script.proceeded) << row.what;
        EXPECT_EQ(script.saves, 0) << row.what;
    }
}

TEST(GoLivePress, ABlockerIsShownOnceAndTheSamePressAgainGoesLive) {
    const struct {
        QString blocker, shown;
    } rows[] = {
        {"Choose a category", "Choose a category." + kPressAgain},
        {"Give the stream a title.", "Give the stream a title." + kPressAgain},
        {"Reading your stream info…", "Reading your stream info…" + kPressAgain},
    };
    for (const auto& row : rows) {
        Script script;
        script.blocker = row.blocker;
        auto press = script.make();
        press->press();
        EXPECT_EQ(script.status, row.shown);
        EXPECT_FALSE(script.proceeded);
        script.blocker = "Give the stream a title";
        press->press();
        EXPECT_FALSE(script.proceeded) << "a different reason is shown first";
        EXPECT_EQ(script.status, "Give the stream a title." + kPressAgain);
        press->press();
        EXPECT_TRUE(script.proceeded) << row.blocker.toStdString();
        EXPECT_EQ(script.saves, 0);
    }
}

TEST(GoLivePress, TheSaveAnswerDecides) {
    const struct {
        QJsonObject reply;
        bool live;
        QString status;
    } rows[] = {
        {{{"twitch", QJsonObject{{"notes", QJsonArray{"already set"}}}}}, true, ""},
        {{{"orbisk", QJsonObject{{"ok", true}, {"error", "ignored"}}}}, true, ""},
        {{{"orbisk", QJsonObject{{"error", "Title too long..."}}}},
         false,
         "Orbisk didn't take the stream info: Title too long." + kPressAgain},
        {{{"orbisk", QJsonObject{{"error", "   "}}}},
         false,
         "Orbisk didn't take the stream info: it gave no reason." + kPressAgain},
    };
    for (const auto& row : rows) {
        Script script;
        auto press = script.make();
        press->press();
        ASSERT_EQ(script.saves, 1);
        EXPECT_TRUE(script.busy);
        EXPECT_EQ(script.status, "Updating the stream info…");
        press->press();
        EXPECT_EQ(script.saves, 1) << "a press while saving is ignored";
        script.answer(row.reply);
        EXPECT_EQ(script.proceeded, row.live) << QJsonDocument(row.reply).toJson().toStdString();
        if (!row.live) {
            EXPECT_EQ(script.status, row.status);
            EXPECT_FALSE(script.busy);
            press->press();
            EXPECT_TRUE(script.proceeded) << "after a failure the next press goes live";
            EXPECT_EQ(script.saves, 1);
        }
    }
}

TEST(GoLivePress, ACancelledQuestionLeavesTheNextPressToSaveAgain) {
    Script script;
    auto press = script.make();
    press->press();
    script.answer(QJsonObject{{"cancelled", true}});
    EXPECT_FALSE(script.proceeded);
    EXPECT_FALSE(script.busy);
    EXPECT_EQ(script.status, "");
    press->press();
    EXPECT_EQ(script.saves, 2);
    script.answer(QJsonObject{});
    EXPECT_TRUE(script.proceeded);
}

TEST(GoLivePress, TheDeadlineGivesUpAndALateAnswerChangesNothing) {
    Script script;
    auto press = script.make();
    EXPECT_EQ(press->deadlineMs(), 20000);
    press->setDeadlineMs(50);
    press->press();
    ASSERT_TRUE(eventually([&] { return !script.busy; }));
    EXPECT_EQ(script.status,
              "The stream info didn't finish saving (no answer in 1 s)." + kPressAgain);
    script.answer(QJsonObject{});
    EXPECT_FALSE(script.proceeded) << "the late answer is dropped";
    press->press();
    EXPECT_TRUE(script.proceeded);
    EXPECT_EQ(script.saves, 1);
}

TEST(GoLivePress, AnAnswerAfterThePressIsGoneIsDropped) {
    Script script;
    auto press = script.make();
    press->press();
    press.reset();
    script.answer(QJsonObject{});
    EXPECT_FALSE(script.proceeded);
}

TEST(GoLivePress, TheSkipSettingIsReadFreshEachTime) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    EXPECT_FALSE(skipOnGoLive());
    setSkipOnGoLive(true);
    EXPECT_TRUE(QSettings().value("streamInfo/skipOnGoLive").toBool());
    EXPECT_TRUE(skipOnGoLive());
    QSettings().clear();
}

}  // namespace
}  // namespace tandra::golive
