// Remote control's requests to the main window: the dispatch of each operation with its answer,
// what the setting operations store, the remote names of destinations, the answer once no
// window is there, and a request asked through the core's own channel answered by the window.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <future>
#include <memory>
#include <string>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/live/destinations.h"
#include "window/main_window.h"
#include "window/remote/remote_handler.h"
#include "window/remote/remote_keys.h"
#include "window/remote/tests/remote_asking.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QString kRemoteEdgeUrl = QStringLiteral("https://edge.example/whip");

QJsonObject remoteRequestOf(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

class RemoteRequestsTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        destinations::storeSavedPlatforms(QJsonArray{
            QJsonObject{{"id", "yt"}, {"platform", "youtube"}, {"name", "YouTube"}},
            QJsonObject{{"id", "tw"}, {"platform", "twitch"}, {"name", "Twitch"}}});
        destinations::storeWhipServers(
            QJsonArray{QJsonObject{{"id", "w1"}, {"name", "Edge"}, {"url", kRemoteEdgeUrl}}});
        QSettings().setValue("destinations/on", QStringList{"platform:tw"});
        testing_support::openTwoScenes(client_);
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
    }
    void TearDown() override {
        window_.reset();
        QSettings().clear();
    }

    QJsonObject ask(const QJsonObject& request) { return remote_.ask(*window_, request); }

    QTemporaryDir settings_;
    testing_support::RemoteAsking remote_;
    CoreClient client_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(RemoteRequestsTest, EachOperationGetsItsAnswer) {
    const QJsonObject unknownDestination{{"error", "That destination isn't set up in Studio."}};
    const struct {
        const char* request;
        QJsonObject answer;
    } cases[] = {
        {R"({})", {{"error", "Studio's window doesn't know \"\"."}}},
        {R"({"op": "Go_Live"})", {{"error", "Studio's window doesn't know \"Go_Live\"."}}},
        {R"({"op": "stop_stream"})", {{"ok", true}}},
        {R"({"op": "record", "start": false, "canvas": "main"})", {{"ok", true}, {"path", ""}, {"paths", QJsonArray()}}},
        // The tests' preview draws without the graphics card.
        {R"({"op": "record", "start": true})",
         {{"error", "Recording needs the GPU preview, which isn't available on this computer."}}},
        {R"({"op": "go_live"})",
         {{"error", "Going live needs the GPU preview, which isn't available on this computer."}}},
        {R"({"op": "replay", "start": false})", {{"ok", true}}},
        {R"({"op": "vcam", "start": true})",
         {{"error", "The virtual camera needs the GPU preview, which isn't available on this computer."}}},
        {R"({"op": "add_destinations", "destination": "orbisk"})", {{"error", "Studio isn't live."}}},
        {R"({"op": "stop_destination", "id": "whip:000000000000"})", unknownDestination},
        // A custom server is named by its remote key, never by its address.
        {R"({"op": "stop_destination", "id": "https://edge.example/whip"})", unknownDestination},
        {R"({"op": "reconnect_destination", "id": "whip:nothing"})", unknownDestination},
        {R"({"op": "reconnect_destination", "id": "platform:tw"})", {{"ok", true}, {"changed", false}}},
        {R"({"op": "select_destination", "id": "whip:000000000000"})", unknownDestination},
        {R"({"op": "destination_audio", "id": "orbisk", "audio_mix": "full"})",
         {{"error", "Orbisk leaves Live-only sources out of its VODs itself."}}},
        {R"({"op": "destination_audio", "id": "platform:tw", "audio_mix": "loud"})",
         {{"error", "Audio sent is full or vod_safe."}}},
        {R"({"op": "destination_audio", "id": "platform:gone", "audio_mix": "full"})", unknownDestination},
        {R"({"op": "monitor_bus", "bus": 0})", {{"error", "Monitor bus must be 1 to 4."}}},
        {R"({"op": "monitor_bus", "bus": 5})", {{"error", "Monitor bus must be 1 to 4."}}},
        {R"({"op": "open_collection", "dir": "/nowhere/at/all"})", {{"error", "That collection isn't there any more."}}},
        {R"({"op": "open_collection"})", {{"error", "That collection isn't there any more."}}},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(ask(remoteRequestOf(one.request)), one.answer) << one.request;
    }
    // With nothing downloaded the window's updates refuse the restart with the updater's own
    // sentence.
    char* applied = core_update_request("apply", "");
    const QString refusal =
        QJsonDocument::fromJson(QByteArray(applied ? applied : "{}")).object().value("error").toString();
    core_free_string(applied);
    ASSERT_FALSE(refusal.isEmpty());
    EXPECT_EQ(ask(remoteRequestOf(R"({"op": "update_restart"})")), QJsonObject({{"error", refusal}}));
    // The custom server's own remote key is known: it just isn't sending.
    EXPECT_EQ(ask({{"op", "stop_destination"}, {"id", remotekeys::whipDestinationKey(kRemoteEdgeUrl)}}),
              QJsonObject({{"ok", true}, {"changed", false}}));
}

TEST_F(RemoteRequestsTest, ChatRowsArePaintedByTheDocksPainter) {
    const QJsonObject row{{"eid", 1.0}, {"ts", 1.0}, {"kind", "message"}, {"platform", "twitch"},
                          {"channel", "c"}, {"native_id", "n1"}, {"text", "hello there"},
                          {"author", QJsonObject{{"id", "u"}, {"login", "ann"}, {"display", "ann"}}}};
    QSettings().setValue("chat/fontPx", 17);
    const QJsonObject answer = ask({{"op", "render_chat"}, {"width", 300}, {"rows", QJsonArray{row}}});
    EXPECT_TRUE(answer.value("background").toString().startsWith('#')) << answer.value("background").toString().toStdString();
    EXPECT_EQ(answer.value("font_px"), QJsonValue(17));
    const QJsonArray rows = answer.value("rows").toArray();
    ASSERT_EQ(rows.size(), 1);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(QByteArray::fromBase64(rows[0]["png"].toString().toLatin1()), "PNG"));
    EXPECT_EQ(picture.width(), 300);
    EXPECT_GT(picture.height(), 0);
}

TEST_F(RemoteRequestsTest, MonitorBusChangesOnlyWhatTheClientGave) {
    window_->coreClient().setMonitorBus(2, {{"device", "desk"}, {"volume", 0.5}, {"enabled", false}});
    // Remote control sends the members a client left out as null.
    EXPECT_EQ(ask(remoteRequestOf(R"({"op":"monitor_bus","bus":2,"device":"hdmi","volume":null,"enabled":null})")),
              QJsonObject({{"bus", 2}, {"device", "hdmi"}, {"volume", 0.5}, {"enabled", true}}));
    EXPECT_EQ(ask(remoteRequestOf(R"({"op":"monitor_bus","bus":2,"device":"usb","enabled":false})")),
              QJsonObject({{"bus", 2}, {"device", "usb"}, {"volume", 0.5}, {"enabled", false}}));
    // Without a bus number the first bus is meant.
    EXPECT_EQ(ask(remoteRequestOf(R"({"op":"monitor_bus","volume":0.25})")).value("bus"), QJsonValue(1));
    EXPECT_EQ(CoreClient::monitorBus(1).value("volume").toDouble(), 0.25);
}

TEST_F(RemoteRequestsTest, OrbiskSendSettingsAreStoredWithinTheirBounds) {
    EXPECT_EQ(ask(remoteRequestOf(R"({"op":"orbisk_send","protocol":"rtmp","layers":9,"bitrate_kbps":6000})")),
              QJsonObject({{"protocol", "quillet"}, {"layers", 4}, {"bitrate_kbps", 6000}}));
    // Digits in a text, or null, leave the layers alone; a negative rate is no rate.
    EXPECT_EQ(ask(remoteRequestOf(R"({"op":"orbisk_send","layers":"2","bitrate_kbps":-5})")),
              QJsonObject({{"protocol", "quillet"}, {"layers", 4}, {"bitrate_kbps", QJsonValue::Null}}));
    EXPECT_EQ(ask(remoteRequestOf(R"({"op":"orbisk_send","layers":null})")).value("layers"), QJsonValue(4));
    EXPECT_EQ(ask(remoteRequestOf(R"({"op":"orbisk_send","layers":0})")).value("layers"), QJsonValue(QJsonValue::Null));
}

TEST_F(RemoteRequestsTest, DestinationsAreTurnedOnAndOffAndGivenTheirAudio) {
    const QJsonObject toggle{{"op", "select_destination"}, {"id", "platform:yt"}};
    EXPECT_EQ(ask(toggle), QJsonObject({{"ok", true}, {"on", true}}));
    EXPECT_TRUE(destinations::on().contains("platform:yt"));
    EXPECT_EQ(ask(toggle), QJsonObject({{"ok", true}, {"on", false}}));
    EXPECT_FALSE(destinations::on().contains("platform:yt"));
    // "on" other than the boolean true switches off.
    EXPECT_EQ(ask({{"op", "select_destination"}, {"id", "platform:tw"}, {"on", "yes"}}),
              QJsonObject({{"ok", true}, {"on", false}}));
    const QString edge = remotekeys::whipDestinationKey(kRemoteEdgeUrl);
    EXPECT_EQ(ask({{"op", "select_destination"}, {"id", edge}, {"on", true}}), QJsonObject({{"ok", true}, {"on", true}}));
    EXPECT_TRUE(destinations::on().contains(kRemoteEdgeUrl));

    EXPECT_EQ(ask({{"op", "destination_audio"}, {"id", edge}, {"audio_mix", "vod_safe"}}),
              QJsonObject({{"audio_mix", "vod_safe"}}));
    EXPECT_EQ(destinations::whipServers().at(0).toObject().value("audio_mix"), QJsonValue("vod_safe"));
    EXPECT_EQ(ask({{"op", "destination_audio"}, {"id", "platform:tw"}, {"audio_mix", "vod_safe"}}),
              QJsonObject({{"audio_mix", "vod_safe"}}));
    EXPECT_EQ(destinations::savedPlatforms().at(1).toObject().value("audio_mix"), QJsonValue("vod_safe"));
    EXPECT_FALSE(destinations::savedPlatforms().at(0).toObject().contains("audio_mix"));
}

TEST_F(RemoteRequestsTest, ANetworkCardChoiceGoesToTheCoreAndIsKept) {
    const QJsonObject taken = ask(remoteRequestOf(
        R"({"op":"network_choice","choice":{"preferred":{"key":"eth7","name":"Cable"},"backup":{"key":"eth7","name":"Cable"}}})"));
    EXPECT_EQ(taken, remoteRequestOf(R"({"applies":"next_connection","choice":{"backup":"none",
                                         "preferred":{"key":"eth7","name":"Cable"}}})"));
    EXPECT_EQ(QSettings().value("network/preferred").toString(), R"({"key":"eth7","name":"Cable"})");
    EXPECT_EQ(QSettings().value("network/backup").toString(), "none");
    EXPECT_EQ(ask(remoteRequestOf(R"({"op":"network_choice","choice":{"backup":7}})")),
              remoteRequestOf(R"({"error":"the backup card isn't readable"})"));
    EXPECT_EQ(QSettings().value("network/preferred").toString(), R"({"key":"eth7","name":"Cable"})");
    EXPECT_EQ(ask(remoteRequestOf(R"({"op":"network_choice","choice":{"preferred":"auto"}})")).value("choice"),
              remoteRequestOf(R"({"backup":"none","preferred":"auto"})"));
}

TEST_F(RemoteRequestsTest, AFolderThatHoldsNoCollectionIsRefused) {
    QTemporaryDir other;
    QFile file(other.path() + "/collection.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(ask({{"op", "open_collection"}, {"dir", other.path()}}),
              QJsonObject({{"error", "Studio couldn't open that collection."}}));
}

// Settings of the test's own, without a window.
class RemoteScratchTest : public testing::Test {
  protected:
    void SetUp() override { testing_support::keepSettingsIn(settings_.path()); }
    void TearDown() override {
        qunsetenv("TANDRA_TEST_HOOKS");
        QSettings().clear();
    }

    QTemporaryDir settings_;
};

TEST_F(RemoteScratchTest, DestinationsHaveRemoteNames) {
    destinations::storeWhipServers(QJsonArray{QJsonObject{{"id", "a"}, {"url", "https://one.example/w"}},
                                              QJsonObject{{"id", "b"}, {"url", kRemoteEdgeUrl}}});
    const QString edge = remotekeys::whipDestinationKey(kRemoteEdgeUrl);
    EXPECT_TRUE(edge.startsWith("whip:"));
    EXPECT_EQ(edge.size(), 5 + 12);
    EXPECT_EQ(edge.mid(5), edge.mid(5).toLower());
    const struct {
        QString key;
        QString remote;
    } named[] = {{"orbisk", "orbisk"}, {"platform:tw", "platform:tw"}, {kRemoteEdgeUrl, edge}};
    for (const auto& one : named) {
        EXPECT_EQ(remotekeys::destinationKey(one.key), one.remote) << one.key.toStdString();
        EXPECT_EQ(remotekeys::resolveDestinationKey(one.remote), one.key) << one.remote.toStdString();
    }
    const struct {
        QString remote;
        QString key;
    } resolved[] = {{"platform:nobody", "platform:nobody"}, {"Orbisk", ""}, {kRemoteEdgeUrl, ""}, {"whip:", ""},
                    {"whip:" + edge.mid(5).toUpper(), ""}};
    for (const auto& one : resolved) {
        EXPECT_EQ(remotekeys::resolveDestinationKey(one.remote), one.key) << one.remote.toStdString();
    }
}

TEST_F(RemoteScratchTest, WithoutAWindowTheAnswerIsThatStudioIsClosing) {
    testing_support::RemoteAsking remote;
    QHash<quint64, QJsonObject>& replies = remote.replies();
    ASSERT_EQ(installedRemoteWindow(), nullptr);
    remoteRequestArrived(nullptr, 7, R"({"op":"stop_stream"})");
    EXPECT_TRUE(eventually([&] { return replies.contains(7); }));
    EXPECT_EQ(replies.value(7), QJsonObject({{"error", "Studio is closing"}}));

    // A request queued while the window is going finds none.
    CoreClient client;
    testing_support::openTwoScenes(client);
    auto window = std::make_unique<MainWindow>(client, "Test", QString());
    EXPECT_EQ(installedRemoteWindow(), window.get());
    remoteRequestArrived(nullptr, 8, nullptr);
    window.reset();
    EXPECT_TRUE(eventually([&] { return replies.contains(8); }));
    EXPECT_EQ(replies.value(8), QJsonObject({{"error", "Studio is closing"}}));
    EXPECT_EQ(installedRemoteWindow(), nullptr);
}

TEST_F(RemoteScratchTest, TheCollectionThatIsOpenIsNotOpenedAgain) {
    QTemporaryDir collection;
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(collection.path(), &error)) << error.toStdString();
    // The collection file is written once something changed.
    ASSERT_TRUE(client.transact("Scene", QJsonArray{QJsonObject{
                                             {"cmd", "create_scene"}, {"id", CoreClient::newId()}, {"name", "One"}}}));
    ASSERT_TRUE(client.saveNow(60000));
    ASSERT_TRUE(QFileInfo::exists(collection.path() + "/collection.json"));
    MainWindow window(client, "Test", QString());
    TandraCore* before = client.handle();
    testing_support::RemoteAsking remote;
    EXPECT_EQ(remote.ask(window, {{"op", "open_collection"}, {"dir", collection.path() + "/"}}),
              QJsonObject({{"ok", true}}));
    EXPECT_EQ(client.handle(), before);
}

TEST_F(RemoteScratchTest, TheCoresRequestReachesTheWindowAndGetsItsAnswer) {
    destinations::storeSavedPlatforms(
        QJsonArray{QJsonObject{{"id", "yt"}, {"platform", "youtube"}, {"name", "YouTube"}}});
    qputenv("TANDRA_TEST_HOOKS", "1");
    const auto askCore = [](const char* request) {
        return std::async(std::launch::async, [request] {
            char* answer = core_test_ask_window(request, 0);
            const QJsonObject parsed = QJsonDocument::fromJson(QByteArray(answer ? answer : "null")).object();
            core_free_string(answer);
            return parsed;
        });
    };
    const auto answered = [](std::future<QJsonObject>& answer) {
        return eventually([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    };
    {
        CoreClient client;
        testing_support::openTwoScenes(client);
        MainWindow window(client, "Test", QString());
        auto select = askCore(R"({"op":"select_destination","id":"platform:yt","on":true})");
        ASSERT_TRUE(answered(select));
        EXPECT_EQ(select.get(), QJsonObject({{"ok", true}, {"on", true}}));
        EXPECT_TRUE(destinations::on().contains("platform:yt"));
        // Going live as remote control asks it: the window's own answer comes back (a window
        // never shown has no GPU preview, which going live needs first).
        auto live = askCore(R"({"destination":"whip:000000000000","op":"go_live"})");
        ASSERT_TRUE(answered(live));
        EXPECT_EQ(QJsonDocument(live.get()).toJson(QJsonDocument::Compact).toStdString(),
                  R"({"error":"Going live needs the GPU preview, which isn't available on this computer."})");
        // The window's "error" fails the core's request with that text.
        auto unknown = askCore(R"({"op":"fly"})");
        ASSERT_TRUE(answered(unknown));
        EXPECT_EQ(unknown.get(), QJsonObject({{"error", "Studio's window doesn't know \"fly\"."}}));
    }
    auto gone = askCore(R"({"op":"stop_stream"})");
    ASSERT_TRUE(answered(gone));
    EXPECT_EQ(gone.get(), QJsonObject({{"error", "Studio's window isn't ready"}}));
}

}  // namespace
}  // namespace tandra
