// The raid dialog over the stand-in chat core's raid control: what reaches the core and in which
// order, the start request the choices build, a raid resumed from the core's status, the pages a
// raid's end shows, the bounded question about an earlier raid, and the words and avatars.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <memory>

#include "chat/raids/raid_avatars.h"
#include "chat/raids/raid_call.h"
#include "chat/raids/raid_dialog.h"
#include "chat/raids/raid_texts.h"
#include "chat/tests/fake_chat_core.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra::chat {
namespace {

using testing_support::eventually;

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject countingDown(const char* platform, int secondsLeft = 30) {
    return {{"active", true},
            {"phase", "counting_down"},
            {"platform", platform},
            {"target", QJsonObject{{"login", "bea"}, {"display_name", "Bea"}}},
            {"raids", QJsonArray{QJsonObject{{"platform", platform}, {"phase", "counting_down"}}}},
            {"seconds_left", secondsLeft},
            {"send_now", true}};
}

class RaidDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(folder_.path());
        QSettings().clear();
        answer("status", {{"active", false}});
        answer("options", {{"countdown_min", 20}, {"countdown_max", 120}});
        answer("targets", {{"targets", QJsonArray{QJsonObject{{"login", "bea"}, {"display_name", "Bea"}, {"viewers", 12}},
                                                  QJsonObject{{"login", "cal"}, {"title", "Late show"}}}}});
    }
    void answer(const char* op, const QJsonObject& json) {
        fake_.answer(("core_raid_request:" + QByteArray(op)).constData(), compact(json));
    }
    RaidDialog& open(RaidDialog::Mode mode, const QStringList& platforms, const QString& ending = {}) {
        dialog_ = std::make_unique<RaidDialog>(mode, platforms, nullptr, ending, fake_.entries());
        return *dialog_;
    }
    QListWidget* targets() const { return dialog_->findChild<QListWidget*>("RaidTargets"); }
    void waitForTargets() {
        ASSERT_TRUE(eventually([&] { return targets()->count() > 0; }));
    }
    template <typename T>
    T* child(const char* name) const {
        return dialog_->findChild<T*>(QString::fromLatin1(name));
    }
    // Every raid operation asked so far, with its request.
    QList<std::pair<QString, QJsonObject>> asked() const {
        QList<std::pair<QString, QJsonObject>> ops;
        for (const QJsonArray& args : fake_.requestsOf("core_raid_request")) {
            ops.append({args[0].toString(), QJsonDocument::fromJson(args[1].toString().toUtf8()).object()});
        }
        return ops;
    }
    QStringList askedOps(const QStringList& wanted) const {
        QStringList ops;
        for (const auto& [op, request] : asked()) {
            if (wanted.contains(op)) {
                ops << op;
            }
        }
        return ops;
    }
    QJsonObject lastRequest(const QString& op) const {
        QJsonObject found;
        for (const auto& [name, request] : asked()) {
            if (name == op) {
                found = request;
            }
        }
        return found;
    }
    QStackedWidget* pages() const { return dialog_->findChild<QStackedWidget*>(); }

    QTemporaryDir folder_;
    chat::testing::FakeChatCore fake_;
    std::unique_ptr<RaidDialog> dialog_;
};

TEST_F(RaidDialogTest, AStartedCancelledAndRestartedRaidReachesTheCoreInOrder) {
    answer("start", countingDown("kick"));
    QJsonObject cancelled{{"active", true}, {"phase", "cancelled"}, {"note", "Raid cancelled."},
                          {"target", QJsonObject{{"login", "bea"}}}, {"raids", QJsonArray{QJsonObject{{"platform", "kick"}}}}};
    answer("cancel", cancelled);
    open(RaidDialog::Mode::Live, {"kick"});
    waitForTargets();
    ASSERT_TRUE(dialog_->selectTargetRow(0));
    auto* start = child<QPushButton>("RaidStart");
    EXPECT_EQ(start->text(), "Raid Bea");
    start->click();
    ASSERT_TRUE(eventually([&] { return pages()->currentIndex() == 1; }));
    EXPECT_EQ(child<QLabel>("RaidClock")->text(), "0:30");
    child<QPushButton>("RaidCancel")->click();
    ASSERT_TRUE(eventually([&] { return pages()->currentIndex() == 2; }));
    EXPECT_EQ(dialog_->findChildren<QLabel*>("DialogTitle").last()->text(), "Raid cancelled");
    dialog_->reject();

    open(RaidDialog::Mode::Live, {"kick"});
    waitForTargets();
    ASSERT_TRUE(dialog_->selectTargetRow(1));
    child<QPushButton>("RaidStart")->click();
    ASSERT_TRUE(eventually([&] { return pages()->currentIndex() == 1; }));
    EXPECT_EQ(askedOps({"start", "cancel", "dismiss"}), QStringList({"start", "cancel", "dismiss", "start"}));
    const QJsonArray legs = lastRequest("start").value("targets").toArray();
    ASSERT_EQ(legs.size(), 1);
    EXPECT_EQ(legs[0]["platform"].toString(), "kick");
    EXPECT_EQ(legs[0]["target"]["login"].toString(), "cal");
    EXPECT_EQ(QSettings().value("raid/platform").toString(), "kick");
    dialog_->reject();
    EXPECT_EQ(askedOps({"cancel"}).size(), 1) << "closing a Live raid sends nothing";
}

TEST_F(RaidDialogTest, TheStartRequestFollowsThePlatformsTheRaidIncludes) {
    answer("options", {{"countdown_min", 30}, {"countdown_max", 20}, {"default_message", "Hi all"},
                       {"subscriber_message", "Hi all"}, {"everyone_message", "Hi all"}, {"message_saveable", true}});
    answer("also_live", {{"also", QJsonArray{QJsonObject{{"platform", "twitch"},
                                                         {"target", QJsonObject{{"login", "bea_tw"}, {"display_name", "BeaTV"}}},
                                                         {"match", "linked"}, {"prechecked", true}}}}});
    answer("start", {{"error", "Choose a channel to raid"}});
    const struct {
        bool keepTwitch;
        const char* message;
        bool countdown;
        bool messageSent;
    } rows[] = {{true, "Go say hi", false, true}, {false, "Go say hi", true, true}, {false, " Hi all ", true, false}};
    for (const auto& row : rows) {
        open(RaidDialog::Mode::Live, {"orbisk", "twitch"});
        waitForTargets();
        ASSERT_TRUE(dialog_->selectTargetRow(0, QString::fromUtf8(row.message)));
        ASSERT_TRUE(eventually([&] { return dialog_->alsoLiveCount() == 1; }));
        auto* option = child<QCheckBox>("RaidAlsoLiveOption");
        EXPECT_EQ(option->text(), "Also live on Twitch as BeaTV: raid there too");
        EXPECT_TRUE(option->isChecked()) << "prechecked";
        option->setChecked(row.keepTwitch);
        auto* countdown = child<QSpinBox>("RaidCountdown");
        EXPECT_EQ(countdown->isEnabled(), !row.keepTwitch);
        if (!row.keepTwitch) {
            EXPECT_EQ(countdown->minimum(), 30);
            EXPECT_EQ(countdown->maximum(), 30) << "a maximum below the minimum gives one value";
        }
        dialog_->startForTest();
        ASSERT_TRUE(eventually([&] { return !child<QLabel>("ErrorText")->isHidden(); }));
        EXPECT_EQ(child<QLabel>("ErrorText")->text(), "Choose a channel to raid");
        EXPECT_TRUE(child<QPushButton>("RaidStart")->isEnabled()) << "a failed start gives the button back";
        const QJsonObject request = lastRequest("start");
        EXPECT_EQ(request.contains("countdown"), row.countdown) << row.message;
        const QJsonArray legs = request.value("targets").toArray();
        ASSERT_EQ(legs.size(), row.keepTwitch ? 2 : 1);
        EXPECT_EQ(legs[0]["platform"].toString(), "orbisk");
        EXPECT_EQ(legs[0].toObject().contains("message"), row.messageSent) << row.message;
        if (row.keepTwitch) {
            EXPECT_FALSE(legs[1].toObject().contains("message")) << "the message goes to the Orbisk leg only";
        }
    }
}

TEST_F(RaidDialogTest, ARaidCountingDownIsResumedWithoutLookingForTargets) {
    QSettings().setValue("raid/platform", "kick");
    answer("status", countingDown("twitch", 0));
    open(RaidDialog::Mode::Live, {"kick", "twitch"});
    EXPECT_EQ(pages()->currentIndex(), 1);
    EXPECT_EQ(child<QLabel>("RaidClock")->text(), "Sending…");
    EXPECT_FALSE(child<QPushButton>("RaidNow")->isEnabled());
    EXPECT_TRUE(askedOps({"targets"}).isEmpty());
    QStringList titles;
    for (QLabel* title : dialog_->findChildren<QLabel*>("DialogTitle")) {
        titles << title->text();
    }
    EXPECT_TRUE(titles.contains("Raiding Bea on Twitch")) << titles.join(" | ").toStdString();
}

TEST_F(RaidDialogTest, TheEndOfARaidShowsItsResult) {
    const QJsonObject target{{"login", "bea"}, {"display_name", "Bea"}};
    const struct {
        QJsonObject status;
        QString title;
        QString text;
        int outcome;
    } rows[] = {
        {{{"active", true}, {"phase", "sent"}, {"viewers", 1}, {"target", target}, {"platform", "kick"},
          {"raids", QJsonArray{QJsonObject{{"platform", "kick"}, {"platform_name", "Kick"}, {"phase", "sent"}}}}},
         "Raid sent", "1 viewer went to Bea on Kick.", 1},
        {{{"active", true}, {"phase", "cancelled"}, {"note", "Raid cancelled."}, {"target", target}},
         "Raid cancelled", "Nobody was sent anywhere. Your viewers are still with you.", -1},
        {{{"active", true}, {"phase", "failed"}, {"target", target}, {"platform", "kick"},
          {"raids", QJsonArray{QJsonObject{{"platform", "kick"}, {"phase", "failed"}, {"target", target}}}}},
         "The raid didn't go out", "kick didn't send it.", -1},
    };
    for (const auto& row : rows) {
        answer("status", countingDown("kick"));
        open(RaidDialog::Mode::EndStream, {"kick"});
        ASSERT_EQ(pages()->currentIndex(), 1);
        answer("status", row.status);
        ASSERT_TRUE(eventually([&] { return pages()->currentIndex() == 2; }));
        const QList<QLabel*> titles = dialog_->findChildren<QLabel*>("DialogTitle");
        EXPECT_EQ(titles.last()->text(), row.title);
        bool textShown = false;
        for (QLabel* label : dialog_->findChildren<QLabel*>("Muted")) {
            textShown = textShown || label->text() == row.text;
        }
        EXPECT_TRUE(textShown) << row.text.toStdString();
        if (row.outcome == 1) {
            EXPECT_EQ(dialog_->result(), QDialog::Accepted) << "a sent raid ends the stream at once";
        } else {
            EXPECT_FALSE(child<QPushButton>("RaidEndAnyway")->isHidden());
        }
        EXPECT_FALSE(askedOps({"dismiss"}).isEmpty()) << "the core forgets a finished raid";
    }
}

TEST_F(RaidDialogTest, ClosingAnEndStreamCountdownCancelsTheRaid) {
    answer("status", countingDown("kick"));
    open(RaidDialog::Mode::EndStream, {"kick"});
    dialog_->reject();
    dialog_.reset();
    EXPECT_TRUE(eventually([&] { return askedOps({"cancel", "dismiss"}) == QStringList({"cancel", "dismiss"}); }));
}

TEST_F(RaidDialogTest, TheEarlierRaidQuestionIsBoundedAndReadsTheName) {
    answer("recent", {{"recent", QJsonObject{{"login", "bea"}, {"source", "twitch"}, {"seconds_ago", 40}}}});
    QString raided;
    EXPECT_TRUE(RaidDialog::raidPlatformsUnlessRaided({"twitch"}, &raided, 2000, fake_.entries()).isEmpty());
    EXPECT_EQ(raided, "bea");
    EXPECT_EQ(lastRequest("recent"), QJsonObject({{"platforms", QJsonArray{"twitch"}}, {"timeout_ms", 2000}}));
    fake_.hold("core_raid_request:recent", true);
    EXPECT_EQ(alreadyRaided(fake_.entries(), {"twitch"}, 100), QString()) << "no word in time: no earlier raid";
    fake_.hold("core_raid_request:recent", false);
    RaidDialog::setAskOnEnd(false);
    const int before = int(asked().size());
    EXPECT_TRUE(RaidDialog::raidPlatformsUnlessRaided({"twitch"}, &raided, 2000, fake_.entries()).isEmpty());
    EXPECT_EQ(int(asked().size()), before) << "asking is off: nothing is sent";
}

TEST_F(RaidDialogTest, ProvidersComeInTheCoresOrderOnce) {
    fake_.answer("core_raid_request:providers", R"([{"id":"twitch"},{"id":"orbisk"},{"id":"twitch"},{"id":"kick"}])");
    EXPECT_EQ(raidProviders(fake_.entries(), {"kick", "orbisk", "twitch"}), QStringList({"twitch", "orbisk", "kick"}));
    fake_.answer("core_raid_request:providers", R"({"providers":[]})");
    EXPECT_TRUE(raidProviders(fake_.entries(), {"kick"}).isEmpty());
}

TEST(RaidTexts, LegLinesClocksAndNames) {
    const struct {
        QJsonObject leg;
        QString line;
    } legs[] = {{{{"platform", "twitch"}, {"phase", "counting_down"}}, "Twitch: counting down"},
                {{{"platform", "kick"}, {"platform_name", "Kick"}, {"phase", "sent"}, {"viewers", 1200}}, "Kick: sent, 1,200 viewers went"},
                {{{"platform", "orbisk"}, {"phase", "sent"}}, "Orbisk: sent"},
                {{{"platform", "kick"}, {"phase", "failed"}, {"note", "offline"}}, "kick: didn't go out (offline)"},
                {{{"platform", "kick"}, {"phase", "odd"}}, "kick: didn't go out"}};
    for (const auto& row : legs) {
        EXPECT_EQ(legLine(row.leg), row.line);
    }
    EXPECT_EQ(clockText(90), "1:30");
    EXPECT_EQ(clockText(-5), "0:00");
    EXPECT_EQ(joinedNames({"A", "B", "C"}), "A, B and C");
    EXPECT_EQ(joinedNames({"A", "B"}), "A and B");
    EXPECT_EQ(viewersText(1), "1 viewer");
}

TEST(RaidAvatars, InitialsStandInUntilThePictureArrives) {
    const QPixmap blank = initialsAvatar("   ", 40, 1.5);
    EXPECT_EQ(blank.size(), QSize(60, 60));
    EXPECT_EQ(blank.devicePixelRatio(), 1.5);
    chat::testing::FakeChatCore fake;
    EXPECT_TRUE(avatarPixmap(fake.entries(), "https://pic.example/bea.png", 40, 1).isNull());
    // A wide picture: its centre is kept, not squeezed.
    fake.picture("https://pic.example/wide.png", 80, 40, {0xFF00FF00});
    const QImage round = avatarPixmap(fake.entries(), "https://pic.example/wide.png", 40, 1).toImage();
    ASSERT_FALSE(round.isNull());
    EXPECT_EQ(round.size(), QSize(40, 40));
    EXPECT_EQ(round.pixelColor(20, 20), QColor(0, 255, 0));
    EXPECT_EQ(round.pixelColor(0, 0).alpha(), 0) << "cut to a circle";
}

}  // namespace
}  // namespace tandra::chat
