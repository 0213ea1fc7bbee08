// Platform sign-in over a stand-in for the core's sign-in entries (loaded into the process) and
// the real core's credential store in memory: what each flow shows, what closing the form keeps
// or deletes, a sign-in that only ends after the form closed, and waits that leave the front
// end's job pool free.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>

#include <dlfcn.h>

#include <atomic>
#include <memory>

#include "core/core_jobs.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "core/blocking_job.h"
#include "live/platforms/platform_core.h"
#include "live/platforms/platform_sign_in.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::eventually;

struct Fake {
    void (*script)(const char*, const char*, int) = nullptr;
    void (*release)(const char*) = nullptr;
    void (*reset)() = nullptr;
    char* (*log)() = nullptr;
};

bool slotHeld(const QString& id, const char* slot) {
    return core_credential_slot_exists(id.toUtf8().constData(), slot) == 1;
}

class PlatformSignInTest : public testing::Test {
  protected:
    void SetUp() override {
        qputenv("TANDRA_ACCOUNT_STORE", "memory");
        void* library = dlopen(TANDRA_FAKE_PLATFORM_ENTRIES, RTLD_NOW | RTLD_GLOBAL);
        ASSERT_NE(library, nullptr) << "the stand-in sign-in entries: " << dlerror();
        fake_.script = reinterpret_cast<decltype(fake_.script)>(dlsym(library, "fake_sign_in_script"));
        fake_.release = reinterpret_cast<decltype(fake_.release)>(dlsym(library, "fake_sign_in_release"));
        fake_.reset = reinterpret_cast<decltype(fake_.reset)>(dlsym(library, "fake_sign_in_reset"));
        fake_.log = reinterpret_cast<decltype(fake_.log)>(dlsym(library, "fake_sign_in_log"));
        ASSERT_TRUE(fake_.script && fake_.release && fake_.reset && fake_.log);
        // The stand-in answers before any entry of the same name the core has.
        platforms::setEntryLibraryForTests(library);
        id_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        servers_.addItem("Main", "rtmps://main.kick.example/app");
        servers_.addItem("Other", "rtmps://other.kick.example/app");
        make();
    }
    void TearDown() override {
        fake_.reset();
        // Every thread let go: none outlives the test.
        EXPECT_TRUE(eventually([] { return blockingJobsRunning() == 0; }));
    }

    void make() {
        signIn_ = std::make_unique<PlatformSignIn>(id_);
        signIn_->setRows({&twitchButton_, &twitchNote_, &twitchCode_}, {&kickButton_, &kickNote_},
                         {&youtubeButton_, &youtubeNote_});
        signIn_->setKeyEdit(&key_);
        signIn_->setServerCombo(&servers_);
    }
    QString log() const { return QString::fromUtf8(takeCoreLog()); }
    QByteArray takeCoreLog() const {
        char* text = fake_.log();
        const QByteArray copy(text);
        std::free(text);
        return copy;
    }

    Fake fake_;
    QString id_;
    QPushButton twitchButton_{"Sign in with Twitch"};
    QLabel twitchNote_;
    QLabel twitchCode_;
    QPushButton kickButton_{"Sign in with Kick"};
    QLabel kickNote_;
    QPushButton youtubeButton_{"Sign in with YouTube"};
    QLabel youtubeNote_;
    QLineEdit key_;
    QComboBox servers_;
    std::unique_ptr<PlatformSignIn> signIn_;
};

TEST_F(PlatformSignInTest, TwitchByDeviceCodeKeepsWhatASavedTwitchDestinationNeeds) {
    fake_.script("core_twitch_sign_in_start",
                 R"({"user_code":"WXYZ-1234","browser":false,"verification_uri":"https://twitch.example/activate"})", 0);
    fake_.script("core_twitch_sign_in_wait", R"({"ok":true,"login":"ann","stream_key":true})", 2);
    twitchButton_.click();
    EXPECT_FALSE(twitchButton_.isEnabled());
    ASSERT_TRUE(eventually([&] { return twitchCode_.text() == "WXYZ-1234"; }));
    EXPECT_EQ(twitchNote_.text(), "Open https://twitch.example/activate in your browser and enter this code.");
    EXPECT_TRUE(signIn_->twitch().busy);
    fake_.release("core_twitch_sign_in_wait");
    ASSERT_TRUE(eventually([&] { return signIn_->twitch().signedIn; }));
    EXPECT_EQ(twitchButton_.text(), "Signed in as ann");
    EXPECT_FALSE(twitchButton_.isEnabled()) << "no second sign-in from one form";
    EXPECT_EQ(twitchNote_.text(),
              "Signed in with Twitch, and your stream key is kept. Chat starts when you add this platform.");
    EXPECT_EQ(key_.placeholderText(), "Kept from your Twitch sign-in");
    EXPECT_TRUE(twitchCode_.text().isEmpty());
    signIn_->close(true, "twitch");
    EXPECT_TRUE(slotHeld(id_, "twitch-access"));
    EXPECT_EQ(core_stream_key_exists(id_.toUtf8().constData()), 1);
    takeCoreString(core_stream_key_set(id_.toUtf8().constData(), ""));
}

TEST_F(PlatformSignInTest, ANewDestinationNotSavedAsThePlatformForgetsItsSignIn) {
    const struct {
        bool adding;
        QString savedAs;
        bool kept;
    } rows[] = {{true, "", false}, {true, "twitch", false}, {true, "kick", true}, {false, "", true}};
    for (const auto& row : rows) {
        id_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        make();
        fake_.script("core_kick_sign_in", R"({"ok":true,"stream_key":"live_k","server":""})", 0);
        kickButton_.setEnabled(true);
        kickButton_.click();
        ASSERT_TRUE(eventually([&] { return signIn_->kick().signedIn; }));
        EXPECT_EQ(key_.text(), "live_k");
        signIn_->close(row.adding, row.savedAs);
        EXPECT_EQ(slotHeld(id_, "kick-access"), row.kept) << row.adding << row.savedAs.toStdString();
        EXPECT_EQ(slotHeld(id_, "kick-refresh"), row.kept);
    }
}

TEST_F(PlatformSignInTest, ASignInThatEndsAfterTheFormClosedLeavesNothing) {
    // The approval lands just as the form closes: the cancel comes too late for the core.
    fake_.script("core_kick_sign_in", R"({"ok":true,"stream_key":"","server":""})", 2);
    kickButton_.click();
    ASSERT_TRUE(eventually([&] { return log().contains("core_kick_sign_in " + id_); }));
    signIn_->close(true, QString());
    EXPECT_TRUE(log().contains("core_kick_sign_in_cancel"));
    signIn_.reset();
    fake_.release("core_kick_sign_in");
    ASSERT_TRUE(eventually([] { return blockingJobsRunning() == 0; }));
    EXPECT_FALSE(slotHeld(id_, "kick-access")) << "the late tokens are deleted again";
    EXPECT_FALSE(slotHeld(id_, "kick-refresh"));
}

TEST_F(PlatformSignInTest, ALongWaitLeavesTheJobPoolFree) {
    fake_.script("core_youtube_sign_in", R"({"ok":true})", 1);
    youtubeButton_.click();
    ASSERT_TRUE(eventually([&] { return log().contains("core_youtube_sign_in " + id_); }));
    QObject guard;
    auto done = std::make_shared<std::atomic<int>>(0);
    const int jobs = coreJobThreads() + 1;
    for (int i = 0; i < jobs; ++i) {
        offThread(&guard, nullptr, [] { return QJsonObject(); }, [done](const QJsonObject&) { ++*done; });
    }
    EXPECT_TRUE(eventually([&] { return done->load() == jobs; })) << "every pool job ran while the sign-in waits";
    signIn_->close(true, QString());
    ASSERT_TRUE(eventually([&] { return !signIn_->youtube().busy; }));
    EXPECT_EQ(youtubeNote_.text(), "cancelled");
    EXPECT_TRUE(youtubeButton_.isEnabled());
}

TEST_F(PlatformSignInTest, FailuresSayWhyAndLeaveTheButtonToTryAgain) {
    const struct {
        const char* entry;
        const char* answer;
        QPushButton* button;
        QLabel* note;
        QString shown;
    } rows[] = {
        {"core_twitch_sign_in_start", R"({"error":""})", &twitchButton_, &twitchNote_, "Twitch sign-in didn't start."},
        {"core_kick_sign_in", R"({"ok":false,"error":"Kick said no"})", &kickButton_, &kickNote_, "Kick said no"},
        {"core_youtube_sign_in", "not json", &youtubeButton_, &youtubeNote_, "YouTube sign-in didn't finish."},
    };
    for (const auto& row : rows) {
        fake_.script(row.entry, row.answer, 0);
        row.button->click();
        ASSERT_TRUE(eventually([&] { return row.button->isEnabled(); })) << row.entry;
        EXPECT_EQ(row.note->text(), row.shown);
    }
}

TEST_F(PlatformSignInTest, KickPicksTheServerItListsOrNamesAnotherOne) {
    const struct {
        QString server;
        int current;
        bool named;
    } rows[] = {{"rtmps://other.kick.example/app/x", 1, false}, {"rtmps://elsewhere.example/app", 0, true}};
    for (const auto& row : rows) {
        id_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        make();
        servers_.setCurrentIndex(0);
        const QString answer = QString(R"({"ok":true,"stream_key":"live_k","server":"%1"})").arg(row.server);
        fake_.script("core_kick_sign_in", answer.toUtf8().constData(), 0);
        kickButton_.setEnabled(true);
        kickButton_.click();
        ASSERT_TRUE(eventually([&] { return signIn_->kick().signedIn; }));
        EXPECT_EQ(servers_.currentIndex(), row.current);
        EXPECT_EQ(kickNote_.text().contains(row.server), row.named) << kickNote_.text().toStdString();
        signIn_->close(false, QString());
        for (const char* slot : {"kick-access", "kick-refresh"}) {
            takeCoreString(core_credential_slot_set(id_.toUtf8().constData(), slot, ""));
        }
    }
}

}  // namespace
}  // namespace tandra
