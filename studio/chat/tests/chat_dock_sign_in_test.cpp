// Signing in to Twitch again from the dock: the code, the wait for approval and its end, and the
// cancel when the dialog closes or goes with the dock first.

#include <QDialog>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

#include "chat/tests/dock_fixture.h"
#include "core/blocking_job.h"

using namespace tandra::chat;
using namespace tandra::chat::testing;
using tandra::testing_support::eventually;

namespace {

class SignIn : public DockTest {
  protected:
    void SetUp() override {
        DockTest::SetUp();
        QSettings().setValue("destinations/platforms",
                             QJsonArray{QJsonObject{{"platform", "twitch"}, {"chat", true},
                                                    {"id", "acc-1"}, {"name", "Main"}}});
    }

    static QDialog* dialogOf(ChatDock& dock) { return dock.findChild<QDialog*>(); }
    static QString text(QDialog* dialog, const char* name) {
        if (QString(name) == "TwitchStatus") {
            for (QLabel* label : dialog->findChildren<QLabel*>("Muted")) {
                if (label->property("role").toString() == "status") {
                    return label->text();
                }
            }
            return {};
        }
        return dialog->findChild<QLabel*>(name)->text();
    }
};

}  // namespace

TEST_F(SignIn, ApprovalReloadsTheClientAndForgetsTheTwitchEmotes) {
    fake.answer("core_emote_collections", R"({"collections":[{"emotes":[{"code":"Kappa"}]}]})");
    auto dock = open({{"connections", QJsonArray{live("twitch")}}});
    dock->usableEmotes();
    ASSERT_TRUE(eventually([&] { return dock->hasEmotes("twitch"); }));
    fake.answer("core_twitch_sign_in_start",
                R"({"user_code":"ABCD-EFGH","verification_uri":"https://twitch.example/activate","browser":false})");
    fake.hold("core_twitch_sign_in_finish", true);
    fake.answer("core_twitch_sign_in_finish", R"({"ok":true,"login":"me","stream_key_error":"no"})");
    dock->signInTwitchAgain();
    QDialog* dialog = dialogOf(*dock);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(eventually([&] { return text(dialog, "TwitchCode") == "ABCD-EFGH"; }));
    EXPECT_EQ(text(dialog, "TwitchStatus"),
              "Open https://twitch.example/activate in your browser and enter this code.");
    fake.hold("core_twitch_sign_in_finish", false);
    ASSERT_TRUE(eventually([&] { return dialog->findChild<QPushButton*>()->text() == "Done"; }));
    EXPECT_EQ(text(dialog, "TwitchStatus"), "Signed in again. Your Twitch emotes are in the picker.");
    const auto reloads = fake.requestsOf("core_twitch_client_reload");
    ASSERT_EQ(reloads.size(), 1);
    EXPECT_EQ(reloads.first(), (QJsonArray{"acc-1", "Main"}));
    EXPECT_FALSE(dock->hasEmotes("twitch"));
    dialog->close();
    EXPECT_TRUE(fake.requestsOf("core_twitch_sign_in_cancel").isEmpty());
}

TEST_F(SignIn, ClosingWhileWaitingCancelsOnceAndFailuresAreShown) {
    auto dock = open({});
    fake.answer("core_twitch_sign_in_start", R"({"user_code":"C0DE","browser":true})");
    fake.hold("core_twitch_sign_in_finish", true);
    dock->signInTwitchAgain();
    QDialog* dialog = dialogOf(*dock);
    ASSERT_TRUE(eventually([&] { return text(dialog, "TwitchCode") == "C0DE"; }));
    EXPECT_FALSE(text(dialog, "TwitchStatus").contains("http"));
    ASSERT_TRUE(eventually([&] { return !fake.requestsOf("core_twitch_sign_in_finish").isEmpty(); }));
    dialog->close();
    ASSERT_TRUE(eventually([&] { return dialogOf(*dock) == nullptr; }));
    EXPECT_EQ(fake.requestsOf("core_twitch_sign_in_cancel").size(), 1);

    struct Case {
        const char* start;
        const char* finish;
        const char* shown;
    };
    const Case cases[] = {
        {R"({"error":"x"})", "{}", "x"},
        {"not json", "{}", "Twitch sign-in didn't start."},
        {R"({"user_code":"A"})", R"({"ok":false})",
         "Twitch sign-in didn't finish. You're still signed in as before."},
        {R"({"user_code":"A"})", R"({"error":"Twitch sign-in was declined"})",
         "Twitch sign-in was declined"},
    };
    for (const Case& c : cases) {
        fake.reset();
        fake.answer("core_chat_snapshot", "{}");
        fake.answer("core_twitch_sign_in_start", c.start);
        fake.answer("core_twitch_sign_in_finish", c.finish);
        dock->signInTwitchAgain();
        QDialog* shown = dialogOf(*dock);
        ASSERT_TRUE(eventually([&] { return text(shown, "TwitchStatus") == c.shown; })) << c.shown;
        shown->close();
        ASSERT_TRUE(eventually([&] { return dialogOf(*dock) == nullptr; }));
        EXPECT_TRUE(fake.requestsOf("core_twitch_sign_in_cancel").isEmpty()) << c.shown;
    }
}

TEST_F(SignIn, ADockThatGoesWhileWaitingCancelsSoTheWaitEnds) {
    // As at the quit: the dialog goes with the dock instead of closing, and the wait, which holds
    // the program's end, must not run on.
    auto dock = open({});
    fake.answer("core_twitch_sign_in_start", R"({"user_code":"C0DE","browser":true})");
    fake.hold("core_twitch_sign_in_finish", true);
    dock->signInTwitchAgain();
    ASSERT_TRUE(eventually([&] { return !fake.requestsOf("core_twitch_sign_in_finish").isEmpty(); }));
    dock.reset();
    EXPECT_EQ(fake.requestsOf("core_twitch_sign_in_cancel").size(), 1);
    EXPECT_TRUE(eventually([] { return tandra::blockingJobsRunning() == 0; }));
    // The late answer finds no dialog: nothing to show, no crash.
    QCoreApplication::processEvents();
}

TEST_F(SignIn, WithoutASavedTwitchChatNoDialogOpens) {
    QSettings().setValue("destinations/platforms",
                         QJsonArray{QJsonObject{{"platform", "twitch"}, {"chat", false}, {"id", "a"}}});
    auto dock = open({});
    dock->signInTwitchAgain();
    EXPECT_EQ(dialogOf(*dock), nullptr);
}
