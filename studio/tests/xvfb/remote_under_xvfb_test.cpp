// Remote control's requests to a main window whose preview draws on the graphics card, under the
// real X server the program starts: a remote recording starts and stops with the window's own
// recording, and a remote go-live brings the stream information and the account up to date
// before it answers why it can't go live.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/main_window.h"
#include "window/remote/remote_handler.h"
#include "window/remote/remote_requests.h"
#include "window/remote/tests/remote_asking.h"
#include "window/toast.h"

namespace {

using tandra::testing_support::eventually;

class RemoteUnderXvfb : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        tandra::testing_support::keepSettingsIn(settings_.path());
        qunsetenv("TANDRA_PREVIEW");
        qputenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM);
        QSettings().setValue("output/media_folder", recordings_.path());
        QSettings().setValue("recording/encoder", "x264");
        tandra::testing_support::openTwoPictureScenes(client_, folder_.path());
        window_ = std::make_unique<tandra::MainWindow>(client_, "Two pictures", QString());
        window_->resize(1280, 800);
        window_->show();
        ASSERT_TRUE(tandra::testing_support::exposed(window_.get()));
        ASSERT_NE(window_->renderer(), nullptr);
    }
    void TearDown() override {
        window_.reset();
        tandra::remoteops::setGoLiveCheck({});
        QSettings().clear();
    }

    QJsonObject ask(const QJsonObject& request) { return remote_.ask(*window_, request); }

    QTemporaryDir settings_;
    QTemporaryDir recordings_;
    QTemporaryDir folder_;
    tandra::testing_support::RemoteAsking remote_;
    tandra::CoreClient client_;
    std::unique_ptr<tandra::MainWindow> window_;
};

TEST_F(RemoteUnderXvfb, ARemoteRecordingStartsAndStopsTheWindowsRecording) {
    tandra::LiveControl* live = window_->live();
    const QJsonObject started = ask({{"op", "record"}, {"start", true}, {"canvas", "main"}});
    ASSERT_TRUE(started.value("ok").toBool()) << QJsonDocument(started).toJson().toStdString();
    const QString path = started.value("path").toString();
    EXPECT_TRUE(path.startsWith(recordings_.path())) << path.toStdString();
    EXPECT_EQ(path, live->recordingPath());
    EXPECT_EQ(started.value("paths").toArray(), live->recordingPaths());
    EXPECT_TRUE(live->isRecording());
    // Asked again while it records: the same recording.
    EXPECT_EQ(ask({{"op", "record"}, {"start", true}}).value("path").toString(), path);

    EXPECT_EQ(ask({{"op", "record"}, {"start", false}}),
              QJsonObject({{"ok", true}, {"path", ""}, {"paths", QJsonArray()}}));
    ASSERT_TRUE(eventually([&] { return !live->isRecording() && !live->recordingWorking(); }));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(RemoteUnderXvfb, ARemoteGoLiveSaysWhyItCantGoLive) {
    tandra::destinations::storeSavedPlatforms(
        QJsonArray{QJsonObject{{"id", "yt"}, {"platform", "youtube"}, {"name", "YouTube"}}});
    QSettings().setValue("destinations/on", QStringList());
    QSettings().setValue("streamInfo/skipOnGoLive", true);
    bool checked = false;
    tandra::remoteops::setGoLiveCheck([&checked] {
        checked = true;
        return QJsonObject();
    });
    const struct {
        QJsonObject request;
        QString error;
    } cases[] = {
        {{{"op", "go_live"}}, "Turn on a destination in Studio first."},
        {{{"op", "go_live"}, {"destination", "orbisk"}}, "Sign in to Orbisk in Studio first."},
        {{{"op", "go_live"}, {"destination", "whip:000000000000"}}, "That destination isn't set up in Studio."},
        // A platform key is taken as it is, but no such platform is saved.
        {{{"op", "go_live"}, {"destination", "platform:nobody"}}, "That destination isn't set up in Studio."},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(ask(one.request), QJsonObject({{"error", one.error}}))
            << QJsonDocument(one.request).toJson().toStdString();
    }
    EXPECT_FALSE(checked) << "the stream information is left alone when the user said so";

    // A notice of the check is shown, and the request still gets its answer.
    QSettings().setValue("streamInfo/skipOnGoLive", false);
    tandra::remoteops::setGoLiveCheck([] {
        return QJsonObject{{"notice", "Stream info left as it is on each platform."}};
    });
    EXPECT_EQ(ask({{"op", "go_live"}}), QJsonObject({{"error", "Turn on a destination in Studio first."}}));
    EXPECT_EQ(window_->toast()->text(), "Stream info left as it is on each platform.");
}


// The core forwards a go-live to the window it started remote control with; the window's answer
// goes back through the core to the request that waits for it.
TEST_F(RemoteUnderXvfb, AGoLiveTheCoreForwardsReachesTheWindowAndItsAnswerComesBack) {
    tandra::setRemoteReplySink({});
    QSettings().setValue("destinations/on", QStringList());
    QSettings().setValue("streamInfo/skipOnGoLive", true);
    qputenv("TANDRA_TEST_HOOKS", "1");
    auto answer = std::async(std::launch::async, [] {
        char* text = core_test_ask_window(R"({"destination":null,"op":"go_live"})", 0);
        const QJsonObject parsed = QJsonDocument::fromJson(QByteArray(text ? text : "null")).object();
        core_free_string(text);
        return parsed;
    });
    ASSERT_TRUE(eventually([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), QJsonObject({{"error", "Turn on a destination in Studio first."}}));
    qunsetenv("TANDRA_TEST_HOOKS");
}

}  // namespace
