// A remote client runs the window's stream over the real core to an nginx RTMP server the test
// starts: it goes live on one destination, adds the rest of the switched-on list (the one
// already sending is listed, not started again), and ends them one by one, the last one ending
// the stream.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/rtmp_server.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/live/account_service.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/main_window.h"
#include "window/remote/remote_requests.h"
#include "window/remote/tests/remote_asking.h"

namespace tandra {
namespace {

using testing_support::eventually;

std::string remoteLiveText(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

class RemoteLiveToServer : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        qputenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM);
        qputenv("TANDRA_ACCOUNT_STORE", "memory");
        QSettings().setValue("recording/encoder", "x264");
        // No account to ask, and no platform to read stream information from.
        account::setWindowServiceForTests(account::Service{});
        remoteops::setGoLiveCheck([] { return QJsonObject(); });
    }
    void TearDown() override {
        remoteops::setGoLiveCheck({});
        account::setWindowServiceForTests(std::nullopt);
        QSettings().clear();
    }

    QTemporaryDir settings_;
};

TEST_F(RemoteLiveToServer, ARemoteClientGoesLiveAddsTheRestAndEndsThemOneByOne) {
    testing_support::RtmpServer nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    destinations::storeSavedPlatforms(QJsonArray{
        QJsonObject{{"id", "nginx-a"}, {"platform", "custom"}, {"name", "First"}, {"server", nginx.address()}},
        QJsonObject{{"id", "nginx-b"}, {"platform", "custom"}, {"name", "Second"}, {"server", nginx.address()}}});
    ASSERT_TRUE(takeCoreString(core_stream_key_set("nginx-a", "remote-a")).isEmpty());
    ASSERT_TRUE(takeCoreString(core_stream_key_set("nginx-b", "remote-b")).isEmpty());
    QSettings().setValue("destinations/on", QStringList{"platform:nginx-a", "platform:nginx-b"});

    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    LiveControl* live = window.live();
    testing_support::RemoteAsking remote;

    const quint64 goingLive = remote.send(window, {{"op", "go_live"}, {"destination", "platform:nginx-a"}});
    ASSERT_TRUE(eventually([&] { return live->isStarting() || remote.replies().contains(goingLive); }));
    if (live->isStarting()) {
        EXPECT_EQ(remote.ask(window, {{"op", "go_live"}}),
                  QJsonObject({{"error", "Studio is already starting the stream."}}));
    }
    const QJsonObject started = remote.answerTo(goingLive);
    ASSERT_FALSE(started.contains("error")) << remoteLiveText(started);
    ASSERT_TRUE(live->isLive());
    EXPECT_EQ(live->liveLabel(), "platform:nginx-a");
    EXPECT_EQ(live->sendingKeys(), QStringList{"platform:nginx-a"});

    // Without a destination: the switched-on list, less what already sends.
    const QJsonObject added = remote.ask(window, {{"op", "add_destinations"}});
    ASSERT_FALSE(added.contains("error")) << remoteLiveText(added);
    EXPECT_EQ(added["already_live"].toArray().first(), QJsonValue("platform:nginx-a")) << remoteLiveText(added);
    EXPECT_FALSE(added["already_live"].toArray().contains(QJsonValue("platform:nginx-b"))) << remoteLiveText(added);
    ASSERT_TRUE(eventually([&] { return live->sendingKeys().contains("platform:nginx-b"); }));
    ASSERT_TRUE(eventually([&] {
        return QFileInfo(nginx.recording("remote-a")).size() > 0 && QFileInfo(nginx.recording("remote-b")).size() > 0;
    })) << nginx.errorLog();

    const QJsonObject second = remote.ask(window, {{"op", "stop_destination"}, {"id", "platform:nginx-b"}});
    EXPECT_TRUE(second["ok"].toBool()) << remoteLiveText(second);
    EXPECT_TRUE(second.contains("status")) << remoteLiveText(second);
    ASSERT_TRUE(eventually([&] { return live->sendingKeys() == QStringList{"platform:nginx-a"}; }));
    EXPECT_EQ(remote.ask(window, {{"op", "stop_destination"}, {"id", "platform:nginx-b"}}),
              QJsonObject({{"ok", true}, {"changed", false}}));

    EXPECT_EQ(remote.ask(window, {{"op", "stop_destination"}, {"id", "platform:nginx-a"}}),
              QJsonObject({{"ok", true}, {"ended_stream", true}}));
    ASSERT_TRUE(eventually([&] { return !live->isLiveOrStarting(); }));
}

}  // namespace
}  // namespace tandra
