// The chat dock over the studio's real core, each platform's chat served by a stand-in on this
// machine: the dock starts the saved destinations' chats itself, shows what the stand-in says
// (text and author, in order) and, where the platform takes messages, what is typed reaches the
// stand-in. A message effect the core made for a message is drawn by the dock as the core wrote
// it.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "chat/chat_core.h"
#include "chat/chat_delegate.h"
#include "chat/chat_dock.h"
#include "chat/chat_events.h"
#include "chat/chat_model.h"
#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "testing/python_stand_in.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra::chat {
namespace {

using tandra::testing::PythonStandIn;
using tandra::testing::ScriptText;
using tandra::testing_support::eventually;

// The streaming service's chat over TLS (python3-socketio on aiohttp): the namespaces "/chat" and
// "/ws/events" take the auth {"token": "good"}; "joinChannel" and "sendMessage" are noted in
// "log" (a message is acknowledged); "push.json", a list of [event, payload], is sent on "/chat"
// to every client (and removed). GET /api/users/me answers the channel's id.
constexpr const char* serviceStandInScript = R"(
import asyncio, json, os, ssl, sys
import socketio
from aiohttp import web
root = sys.argv[1]
def note(line):
    with open(os.path.join(root, "log"), "a") as log:
        log.write(line + "\n")
sio = socketio.AsyncServer(async_mode="aiohttp", transports=["websocket"])
app = web.Application()
sio.attach(app)
def check(auth):
    if not isinstance(auth, dict) or auth.get("token") != "good":
        raise socketio.exceptions.ConnectionRefusedError("bad token")
@sio.on("connect", namespace="/chat")
async def chat_connect(sid, environ, auth):
    check(auth)
@sio.on("connect", namespace="/ws/events")
async def events_connect(sid, environ, auth):
    check(auth)
@sio.on("joinChannel", namespace="/chat")
async def join_channel(sid, data):
    note("joinChannel " + json.dumps(data, sort_keys=True))
@sio.on("sendMessage", namespace="/chat")
async def send_message(sid, data):
    note("sendMessage " + json.dumps(data, sort_keys=True))
    return {"success": True}
async def users_me(request):
    return web.json_response({"id": "chan-id"})
app.router.add_get("/api/users/me", users_me)
async def pushing():
    path = os.path.join(root, "push.json")
    while True:
        if os.path.exists(path):
            with open(path) as f:
                events = json.load(f)
            os.remove(path)
            for name, payload in events:
                await sio.emit(name, payload, namespace="/chat")
        await asyncio.sleep(0.02)
async def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(root, "cert.pem"), os.path.join(root, "key.pem"))
    runner = web.AppRunner(app)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0, ssl_context=context)
    await site.start()
    asyncio.ensure_future(pushing())
    port = site._server.sockets[0].getsockname()[1]
    with open(os.path.join(root, "port.tmp"), "w") as f:
        f.write(str(port))
    os.rename(os.path.join(root, "port.tmp"), os.path.join(root, "port"))
    await asyncio.Future()
asyncio.run(main())
)";

std::filesystem::path standInFolder(const std::string& platform) {
    return std::filesystem::temp_directory_path() /
           ("tandra-dock-" + platform + "-" + std::to_string(getpid()));
}

QByteArray compactJson(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The requests an API stand-in saw, each as "METHOD /path body".
QStringList apiRequests(const PythonStandIn& api) {
    QStringList seen;
    for (const std::string& line : api.lines("requests.log")) {
        const QJsonObject request =
            QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        seen.append(request.value("method").toString() + " " + request.value("path").toString() +
                    " " + request.value("body").toString());
    }
    return seen;
}

// Gives the API stand-in its answers: (METHOD /path, status, body).
void setApiRoutes(const PythonStandIn& api,
                  std::initializer_list<std::tuple<const char*, int, QJsonValue>> routes) {
    QJsonObject table;
    for (const auto& [route, status, body] : routes) {
        table.insert(route, QJsonArray{status, QString::fromUtf8(compactJson(body))});
    }
    api.put("routes.json", compactJson(table).toStdString());
}

std::string takeCoreText(char* text) {
    std::string copy = text != nullptr ? text : "(null)";
    core_free_string(text);
    return copy;
}

// A row as the dock shows it: who wrote it and what.
struct ShownRow {
    QString author;
    QString text;
    bool operator==(const ShownRow&) const = default;
};

void PrintTo(const ShownRow& row, std::ostream* out) {
    *out << row.author.toStdString() << ": " << row.text.toStdString();
}

class DockOverRealCore : public ::testing::Test {
  protected:
    void SetUp() override {
        tandra::testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        // The service chat stays on this machine (it has no account to sign in with here).
        qputenv("TANDRA_API", "https://127.0.0.1:9/api");
    }
    void TearDown() override {
        dock.reset();
        client.reset();
        for (const char* name :
             {"TANDRA_TEST_HOOKS", "TANDRA_TEST_CA_FILE", "TANDRA_TEST_RESOLVE",
              "TANDRA_TEST_RUMBLE_PORT", "TANDRA_TEST_SERVICE_TOKEN", "TANDRA_TEST_SERVICE_CHANNEL",
              "TANDRA_TEST_KICK_API", "TANDRA_TEST_KICK_WS", "TANDRA_TEST_TWITCH_API",
              "TANDRA_TEST_TWITCH_EVENTSUB", "TANDRA_TEST_TWITCH_CLIENT_ID",
              "TANDRA_TEST_YOUTUBE_API", "TANDRA_TEST_YOUTUBE_CLIENT_ID", "TANDRA_API"}) {
            qunsetenv(name);
        }
    }

    // Turns the core's test hooks on, with the stand-ins answering for those host names and
    // their certificates trusted.
    void aimHooksAt(const std::vector<std::pair<const PythonStandIn*, std::string>>& hosts) {
        const std::filesystem::path authorities = hosts.front().first->folder() / "authorities.pem";
        std::ofstream bundle(authorities);
        QStringList resolve;
        for (const auto& [standIn, host] : hosts) {
            bundle << standIn->text("cert.pem");
            resolve.append(QString::fromStdString(standIn->resolve_entry(host)));
        }
        qputenv("TANDRA_TEST_HOOKS", "1");
        qputenv("TANDRA_TEST_RESOLVE", resolve.join(',').toUtf8());
        qputenv("TANDRA_TEST_CA_FILE", QByteArray::fromStdString(authorities.string()));
    }

    // The core in memory; its chat reads the test's hooks as it opens.
    void openCore() {
        client = std::make_unique<CoreClient>();
        QString error;
        ASSERT_TRUE(client->open(QString(), &error)) << error.toStdString();
    }

    // The saved destinations, then the dock that starts their chats on its first poll.
    void openDock(const QJsonArray& destinations) {
        QSettings().setValue(QStringLiteral("destinations/platforms"), destinations);
        dock = std::make_unique<ChatDock>(*client);
        dock->resize(400, 600);
        dock->show();
    }

    // The dock's messages in that platform's channel, oldest first (the process's chat keeps
    // what other tests put there).
    QList<ShownRow> rowsOf(const QString& platform, const QString& channel) const {
        QList<ShownRow> rows;
        for (int i = 0; i < dock->model()->rowCount(); ++i) {
            const QJsonObject row = dock->model()->rowAt(i);
            if (row.value(QStringLiteral("platform")).toString() == platform &&
                row.value(QStringLiteral("channel")).toString() == channel &&
                row.value(QStringLiteral("kind")).toString() == QLatin1String("message")) {
                rows.append({displayName(row), row.value(QStringLiteral("text")).toString()});
            }
        }
        return rows;
    }

    QLineEdit* messageInput() const {
        for (QLineEdit* edit : dock->findChildren<QLineEdit*>()) {
            if (edit->placeholderText() != QLatin1String("Search messages and names")) {
                return edit;
            }
        }
        return nullptr;
    }

    // Types the text under the platform's tab and presses Return; the input empties once the
    // core took it.
    void sendFromDock(const QString& platform, const QString& text) {
        ASSERT_TRUE(eventually([&] { return chooseTab(platform); }));
        QLineEdit* input = messageInput();
        ASSERT_NE(input, nullptr);
        input->setText(text);
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_TRUE(input->text().isEmpty()) << input->placeholderText().toStdString();
    }

    // Picks the platform's tab above the input, as the user would.
    bool chooseTab(const QString& platform) const {
        auto* tabs = dock->findChild<QTabBar*>();
        for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
            if (tabs->tabData(i).toString() == platform) {
                tabs->setCurrentIndex(i);
                return true;
            }
        }
        return false;
    }

    QTemporaryDir folder;
    std::unique_ptr<CoreClient> client;
    std::unique_ptr<ChatDock> dock;
};

TEST_F(DockOverRealCore, OwncastChatShowsInTheDockAndTakesItsMessages) {
    PythonStandIn owncast(TANDRA_OWNCAST_STAND_IN, standInFolder("owncast"));
    ASSERT_NE(owncast.port(), 0);
    openCore();
    const QString web = QStringLiteral("http://127.0.0.1:%1").arg(owncast.port());
    // The server's admin token, as its sign-in keeps it: with it the studio may post.
    ASSERT_EQ(takeCoreText(core_credential_slot_set("dest-owncast", "owncast-token", "admin")),
              "(null)");
    openDock({QJsonObject{
        {"platform", "owncast"}, {"id", "dest-owncast"}, {"name", "My Owncast"}, {"web", web}}});
    ASSERT_TRUE(eventually([&] { return !owncast.lines("sockets.log").empty(); }))
        << owncast.text("requests.log");

    owncast.put(
        "push.txt",
        R"({"type":"CHAT","id":"m1","body":"hello there","user":{"displayName":"Ann"}})"
        "\n"
        R"({"type":"CHAT","id":"m2","body":"second <b>bold</b>","user":{"displayName":"Bo"}})"
        "\n"
        R"({"type":"CHAT","id":"m3","body":"third","user":{"displayName":"Ann"}})");
    const QList<ShownRow> expected{{"Ann", "hello there"}, {"Bo", "second bold"}, {"Ann", "third"}};
    ASSERT_TRUE(
        eventually([&] { return rowsOf("owncast", "My Owncast").size() >= expected.size(); }));
    EXPECT_EQ(rowsOf("owncast", "My Owncast"), expected);

    ASSERT_NO_FATAL_FAILURE(sendFromDock("owncast", "hi from the dock"));
    const std::string sent = R"({"text": "{\"body\":\"hi from the dock\",\"type\":\"CHAT\"}")";
    ASSERT_TRUE(eventually([&] {
        const auto received = owncast.lines("received.log");
        return !received.empty() && received.back().starts_with(sent);
    })) << owncast.text("received.log");
}

// Rumble's chat comes from polling its Live Stream API, and it takes no messages.
TEST_F(DockOverRealCore, RumbleChatShowsOnlyWhatIsNewAndTheDockCannotWriteThere) {
    PythonStandIn rumble(TANDRA_CHAT_API_STAND_IN, standInFolder("rumble"), "rumble.com");
    ASSERT_NE(rumble.port(), 0);
    aimHooksAt({{&rumble, "rumble.com"}});
    qputenv("TANDRA_TEST_RUMBLE_PORT", QByteArray::number(rumble.port()));
    openCore();

    const auto message = [](const char* name, const char* at, const char* text) {
        return QJsonObject{{"username", name}, {"created_on", at}, {"text", text}};
    };
    const auto answer = [](const QJsonArray& messages) {
        const QJsonObject stream{
            {"is_live", true},
            {"created_on", "2024-05-01T10:00:00+00:00"},
            {"chat", QJsonObject{{"recent_messages", messages}, {"recent_rants", QJsonArray()}}}};
        return QJsonObject{{"username", "Owner"}, {"livestreams", QJsonArray{stream}}};
    };
    const QJsonObject old = message("early", "2024-05-01T10:01:00+00:00", "before we came");
    const char* poll = "GET /-livestream-api/get-data?key=SECRET";
    setApiRoutes(rumble, {{poll, 200, answer({old})}});
    ASSERT_EQ(
        takeCoreText(core_credential_slot_set(
            "dest-rumble", "rumble-api", "https://rumble.com/-livestream-api/get-data?key=SECRET")),
        "(null)");
    openDock({QJsonObject{
        {"platform", "rumble"}, {"id", "dest-rumble"}, {"name", "My Rumble"}, {"chat", true}}});
    ASSERT_TRUE(eventually([&] { return !rumble.lines("requests.log").empty(); }))
        << rumble.text("stderr.log");
    EXPECT_EQ(apiRequests(rumble).front(), QString(poll) + " ");

    setApiRoutes(rumble, {{poll, 200,
                           answer({old, message("cat", "2024-05-01T10:02:00+00:00", "hi rumble"),
                                   message("dan", "2024-05-01T10:03:00+00:00", "and again")})}});
    const QList<ShownRow> expected{{"cat", "hi rumble"}, {"dan", "and again"}};
    ASSERT_TRUE(
        eventually([&] { return rowsOf("rumble", "My Rumble").size() >= expected.size(); }));
    EXPECT_EQ(rowsOf("rumble", "My Rumble"), expected);

    ASSERT_TRUE(eventually([&] { return chooseTab("rumble"); }));
    ASSERT_NE(messageInput(), nullptr);
    EXPECT_FALSE(messageInput()->isEnabled());
}

// The service chat starts with the dock's first poll at the address the studio was given.
TEST_F(DockOverRealCore, ServiceChatShowsInTheDockAndTakesItsMessages) {
    PythonStandIn service(ScriptText{serviceStandInScript}, standInFolder("service"), "localhost");
    ASSERT_NE(service.port(), 0);
    aimHooksAt({{&service, "localhost"}});
    qputenv("TANDRA_TEST_SERVICE_TOKEN", "good");
    qputenv("TANDRA_TEST_SERVICE_CHANNEL", "my-chan");
    qputenv("TANDRA_API", QStringLiteral("https://localhost:%1/api").arg(service.port()).toUtf8());
    openCore();
    openDock({});
    const auto logged = [&](const std::string& line) {
        const auto lines = service.lines("log");
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    ASSERT_TRUE(eventually([&] { return logged(R"(joinChannel {"channelId": "my-chan"})"); }))
        << service.text("stderr.log");

    const auto said = [](const char* id, const char* name, const char* text) {
        return QJsonArray{"newMessage", QJsonObject{{"id", id},
                                                    {"username", name},
                                                    {"userId", QString("u-") + name},
                                                    {"message", text}}};
    };
    service.put("push.json",
                compactJson(QJsonArray{said("s1", "ann", "first"), said("s2", "bob", "second"),
                                       said("s3", "ann", "third")})
                    .toStdString());
    const QList<ShownRow> expected{{"ann", "first"}, {"bob", "second"}, {"ann", "third"}};
    ASSERT_TRUE(eventually([&] { return rowsOf("orbisk", "my-chan").size() >= expected.size(); }));
    EXPECT_EQ(rowsOf("orbisk", "my-chan"), expected);

    ASSERT_NO_FATAL_FAILURE(sendFromDock("orbisk", "hello service"));
    EXPECT_TRUE(eventually([&] {
        return logged(R"(sendMessage {"channelId": "chan-id", "message": "hello service"})");
    })) << service.text("log");
}

// Kick's chat runs over its public API, Tandra Connect's events relay and the realtime feed.
TEST_F(DockOverRealCore, KickChatShowsInTheDockAndTakesItsMessages) {
    PythonStandIn api(TANDRA_CHAT_API_STAND_IN, standInFolder("kick-api"), "api.kick.test");
    PythonStandIn feeds(TANDRA_KICK_WS_STAND_IN, standInFolder("kick-ws"), "ws.kick.test");
    ASSERT_NE(api.port(), 0);
    ASSERT_NE(feeds.port(), 0);
    aimHooksAt({{&api, "api.kick.test"}, {&feeds, "ws.kick.test"}});
    qputenv("TANDRA_TEST_KICK_API",
            QStringLiteral("https://api.kick.test:%1").arg(api.port()).toUtf8());
    qputenv("TANDRA_TEST_KICK_WS",
            QStringLiteral("wss://ws.kick.test:%1").arg(feeds.port()).toUtf8());
    setApiRoutes(
        api,
        {{"GET /api/public/v1/users", 200,
          QJsonObject{{"data", QJsonArray{QJsonObject{{"user_id", 5}, {"name", "Chan"}}}}}},
         {"GET /api/public/v1/events/subscriptions", 200, QJsonObject{{"data", QJsonArray()}}},
         {"POST /api/public/v1/events/subscriptions", 200, QJsonObject{{"data", QJsonArray()}}},
         {"GET /api/public/v1/channels", 200,
          QJsonObject{{"data", QJsonArray{QJsonObject{{"slug", "chan-slug"}}}}}},
         {"GET /web/api/v2/channels/chan-slug", 200,
          QJsonObject{{"user_id", 5}, {"chatroom", QJsonObject{{"id", 9}}}}},
         {"POST /api/public/v1/chat", 200,
          QJsonObject{{"data", QJsonObject{{"is_sent", true}, {"message_id", "k9"}}}}}});
    openCore();
    for (const auto& [slot, value] :
         {std::pair{"kick-access", "kick-token"}, {"kick-refresh", "r1"}}) {
        ASSERT_EQ(takeCoreText(core_credential_slot_set("dest-kick", slot, value)), "(null)");
    }
    openDock(
        {QJsonObject{{"platform", "kick"}, {"id", "dest-kick"}, {"name", "Chan"}, {"chat", true}}});
    const auto feedHeard = [&](const std::string& line) {
        const auto lines = feeds.lines("ws.log");
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    ASSERT_TRUE(eventually([&] {
        return feedHeard("recv\t/kick/events\t{\"token\":\"kick-token\"}");
    })) << apiRequests(api).join("\n").toStdString()
        << feeds.text("stderr.log");

    const auto sent = [](const char* id, const char* name, const char* text) {
        return QString::fromUtf8(compactJson(QJsonObject{
            {"type", "event"},
            {"id", QString("e-") + id},
            {"event", "chat.message.sent"},
            {"payload",
             QJsonObject{{"message_id", id},
                         {"content", text},
                         {"sender", QJsonObject{{"user_id", 42}, {"username", name}}}}}}));
    };
    feeds.put("push-events.txt",
              (QStringList{R"({"type":"ready","broadcaster":5})", sent("k1", "fan", "hello kick"),
                           sent("k2", "pal", "second"), sent("k3", "fan", "third")}
                   .join("\n") +
               "\n")
                  .toStdString());
    const QList<ShownRow> expected{{"fan", "hello kick"}, {"pal", "second"}, {"fan", "third"}};
    ASSERT_TRUE(eventually([&] { return rowsOf("kick", "Chan").size() >= expected.size(); }));
    EXPECT_EQ(rowsOf("kick", "Chan"), expected);

    ASSERT_NO_FATAL_FAILURE(sendFromDock("kick", "hi from the dock"));
    const QString posted =
        R"(POST /api/public/v1/chat {"broadcaster_user_id":5,"content":"hi from the dock","type":"user"})";
    EXPECT_TRUE(eventually([&] { return apiRequests(api).contains(posted); }))
        << apiRequests(api).join("\n").toStdString();
}

// Twitch's chat arrives over EventSub; the sign-in check, badges, subscriptions and sending go
// to its API.
TEST_F(DockOverRealCore, TwitchChatShowsInTheDockAndTakesItsMessages) {
    PythonStandIn api(TANDRA_CHAT_API_STAND_IN, standInFolder("twitch-api"), "api.twitch.test");
    PythonStandIn eventsub(TANDRA_EVENTSUB_STAND_IN, standInFolder("eventsub"),
                           "eventsub.twitch.test");
    ASSERT_NE(api.port(), 0);
    ASSERT_NE(eventsub.port(), 0);
    aimHooksAt({{&api, "api.twitch.test"}, {&eventsub, "eventsub.twitch.test"}});
    qputenv("TANDRA_TEST_TWITCH_API",
            QStringLiteral("https://api.twitch.test:%1").arg(api.port()).toUtf8());
    qputenv("TANDRA_TEST_TWITCH_EVENTSUB",
            QStringLiteral("wss://eventsub.twitch.test:%1/ws").arg(eventsub.port()).toUtf8());
    qputenv("TANDRA_TEST_TWITCH_CLIENT_ID", "test-client");
    const QJsonObject none{{"data", QJsonArray()}};
    setApiRoutes(
        api, {{"GET /id/oauth2/validate", 200,
               QJsonObject{{"user_id", "42"}, {"login", "streamer"}, {"scopes", QJsonArray()}}},
              {"GET /api/helix/chat/badges/global", 200, none},
              {"GET /api/helix/chat/badges?broadcaster_id=42", 200, none},
              {"POST /api/helix/eventsub/subscriptions", 202, QJsonObject()},
              {"POST /api/helix/chat/messages", 200,
               QJsonObject{
                   {"data", QJsonArray{QJsonObject{{"message_id", "t9"}, {"is_sent", true}}}}}}});
    openCore();
    for (const auto& [slot, value] :
         {std::pair{"twitch-access", "twitch-token"}, {"twitch-refresh", "r1"}}) {
        ASSERT_EQ(takeCoreText(core_credential_slot_set("dest-twitch", slot, value)), "(null)");
    }
    openDock({QJsonObject{
        {"platform", "twitch"}, {"id", "dest-twitch"}, {"name", "streamer"}, {"chat", true}}});
    ASSERT_TRUE(eventually([&] {
        for (const QString& request : apiRequests(api)) {
            if (request.startsWith("POST /api/helix/eventsub/subscriptions")) {
                return true;
            }
        }
        return false;
    })) << apiRequests(api).join("\n").toStdString()
        << eventsub.text("stderr.log");

    const auto said = [](const char* id, const char* login, const char* name, const char* text) {
        return QString::fromUtf8(compactJson(QJsonObject{
            {"metadata", QJsonObject{{"message_id", QString("n-") + id},
                                     {"message_type", "notification"},
                                     {"message_timestamp", "2024-03-01T10:00:00Z"}}},
            {"payload",
             QJsonObject{
                 {"subscription", QJsonObject{{"type", "channel.chat.message"}}},
                 {"event",
                  QJsonObject{{"broadcaster_user_id", "42"},
                              {"chatter_user_id", QString("u-") + login},
                              {"chatter_user_login", login},
                              {"chatter_user_name", name},
                              {"message_id", id},
                              {"message", QJsonObject{{"text", text},
                                                      {"fragments", QJsonArray{QJsonObject{
                                                                        {"type", "text"},
                                                                        {"text", text}}}}}}}}}}}));
    };
    eventsub.put("push.txt",
                 (QStringList{said("t1", "fan", "Fan", "hello twitch"),
                              said("t2", "pal", "Pal", "second"), said("t3", "fan", "Fan", "third")}
                      .join("\n") +
                  "\n")
                     .toStdString());
    const QList<ShownRow> expected{{"Fan", "hello twitch"}, {"Pal", "second"}, {"Fan", "third"}};
    ASSERT_TRUE(eventually([&] { return rowsOf("twitch", "streamer").size() >= expected.size(); }));
    EXPECT_EQ(rowsOf("twitch", "streamer"), expected);

    ASSERT_NO_FATAL_FAILURE(sendFromDock("twitch", "hi from the dock"));
    const QString posted =
        R"(POST /api/helix/chat/messages {"broadcaster_id":"42","message":"hi from the dock","sender_id":"42"})";
    EXPECT_TRUE(eventually([&] { return apiRequests(api).contains(posted); }))
        << apiRequests(api).join("\n").toStdString();
}

// YouTube's chat is streamed from the active broadcast's chat; sending goes to the same chat.
TEST_F(DockOverRealCore, YouTubeChatShowsInTheDockAndTakesItsMessages) {
    PythonStandIn api(TANDRA_CHAT_API_STAND_IN, standInFolder("youtube"), "api.youtube.test");
    ASSERT_NE(api.port(), 0);
    aimHooksAt({{&api, "api.youtube.test"}});
    qputenv("TANDRA_TEST_YOUTUBE_API",
            QStringLiteral("https://api.youtube.test:%1").arg(api.port()).toUtf8());
    qputenv("TANDRA_TEST_YOUTUBE_CLIENT_ID", "test-client");
    const auto said = [](const char* id, const char* name, const char* text) {
        return QJsonObject{
            {"id", id},
            {"snippet", QJsonObject{{"type", "textMessageEvent"},
                                    {"publishedAt", "2024-05-01T12:00:00Z"},
                                    {"textMessageDetails", QJsonObject{{"messageText", text}}}}},
            {"authorDetails",
             QJsonObject{{"channelId", QString("UC-") + name}, {"displayName", name}}}};
    };
    const QString chat = "?liveChatId=c%2F1&part=id,snippet,authorDetails&profileImageSize=88";
    const QByteArray stream = ("GET /youtube/v3/liveChat/messages/stream" + chat).toUtf8();
    const char* send = "POST /youtube/v3/liveChat/messages?part=snippet";
    setApiRoutes(
        api,
        {{"GET "
          "/youtube/v3/"
          "liveBroadcasts?part=id,snippet&broadcastStatus=active&broadcastType=all&maxResults=5",
          200,
          QJsonObject{{"items", QJsonArray{QJsonObject{
                                    {"id", "b1"},
                                    {"snippet", QJsonObject{{"liveChatId", "c/1"},
                                                            {"title", "Live now"},
                                                            {"channelId", "UCowner"}}}}}}}},
         // Each streamed answer holds the same page: the dock shows each message once.
         {stream.constData(), 200,
          QJsonArray{QJsonObject{
              {"items", QJsonArray{said("y1", "Ann", "hello youtube"), said("y2", "Bo", "second"),
                                   said("y3", "Ann", "third")}}}}},
         {send, 200, QJsonObject{{"id", "y9"}}}});
    openCore();
    for (const auto& [slot, value] :
         {std::pair{"youtube-access", "youtube-token"}, {"youtube-refresh", "r1"}}) {
        ASSERT_EQ(takeCoreText(core_credential_slot_set("dest-youtube", slot, value)), "(null)");
    }
    openDock({QJsonObject{
        {"platform", "youtube"}, {"id", "dest-youtube"}, {"name", "My YouTube"}, {"chat", true}}});
    const QList<ShownRow> expected{{"Ann", "hello youtube"}, {"Bo", "second"}, {"Ann", "third"}};
    ASSERT_TRUE(eventually([&] {
        return rowsOf("youtube", "My YouTube").size() >= expected.size();
    })) << apiRequests(api).join("\n").toStdString();
    EXPECT_EQ(rowsOf("youtube", "My YouTube"), expected);

    ASSERT_NO_FATAL_FAILURE(sendFromDock("youtube", "hi from the dock"));
    const auto posted = [&] {
        for (const std::string& line : api.lines("requests.log")) {
            const QJsonObject request =
                QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            if (request.value("method").toString() + " " + request.value("path").toString() !=
                QLatin1String(send)) {
                continue;
            }
            const QJsonObject snippet =
                QJsonDocument::fromJson(request.value("body").toString().toUtf8())
                    .object()
                    .value("snippet")
                    .toObject();
            return snippet.value("liveChatId").toString() + " " +
                   snippet.value("textMessageDetails").toObject().value("messageText").toString();
        }
        return QString();
    };
    EXPECT_TRUE(eventually([&] { return posted() == "c/1 hi from the dock"; }))
        << apiRequests(api).join("\n").toStdString();
    // The stream was read again meanwhile, and nothing came twice.
    ASSERT_TRUE(eventually([&] { return apiRequests(api).count(stream + " ") > 1; }));
    EXPECT_EQ(rowsOf("youtube", "My YouTube"), expected);
}

// The core gives a service message with a rose glow effect a framed look; the dock draws its ring
// in the look's colours, sliding along the ring as the look's period runs.
TEST_F(DockOverRealCore, AFramedMessageEffectIsDrawnInTheColoursAndPeriodTheCoreGaveIt) {
    openCore();
    // The line goes through the core's own reader of the service's messages.
    const ChatCoreEntries core = ChatCoreEntries::fromProcess();
    ASSERT_NE(core.inject, nullptr);
    ASSERT_EQ(core.inject(R"({"orbisk_event":"newMessage","data":{"id":"rose-1",)"
                          R"("message":"in a rose frame","username":"rosa",)"
                          R"("effect":"glow_rose"}})"),
              1);
    openDock({});
    QJsonObject row;
    ASSERT_TRUE(eventually([&] {
        for (int i = 0; i < dock->model()->rowCount(); ++i) {
            if (dock->model()->rowAt(i).value(QStringLiteral("text")).toString() ==
                QLatin1String("in a rose frame")) {
                row = dock->model()->rowAt(i);
            }
        }
        return !row.isEmpty();
    }));
    ChatDelegate& delegate = *dock->delegate();
    const int width = 300;
    const int height = delegate.rowHeight(row, width);
    const qint64 sent = qint64(row.value(QStringLiteral("ts")).toDouble());
    // The ring's colour on the frame's left edge, this long after the message came.
    const auto ringAt = [&](qint64 age) {
        delegate.setChatClock(sent + age);
        QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        delegate.paintRow(&painter, QRect(0, 0, width, height), row, false);
        painter.end();
        return picture.pixelColor(6, height / 2);
    };
    // At the start the edge shows the gradient's first stop, the light rose #f472b6; an eighth
    // of the 3 s period later the slide has brought the mid rose #ec4899 there.
    const QColor first = ringAt(0);
    const QColor later = ringAt(375);
    delegate.setChatClock(0);
    for (const QColor& ring : {first, later}) {
        EXPECT_GT(ring.red(), 220) << ring.name().toStdString();
        EXPECT_GT(ring.blue(), 130) << ring.name().toStdString();
        EXPECT_GT(ring.alpha(), 240) << ring.name().toStdString();
    }
    EXPECT_NEAR(first.green(), 114, 12) << first.name().toStdString();
    EXPECT_NEAR(later.green(), 72, 12) << later.name().toStdString();
}

}  // namespace
}  // namespace tandra::chat
