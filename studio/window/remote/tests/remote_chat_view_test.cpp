// A remote client's chat view over the studio's own remote-control server: the rows of the chat
// reach it as the pictures the window's chat-row painter made, with the style it answered, and a
// row's animation frames come from the same painter.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTcpServer>

#include <cmath>
#include <memory>

#include "chat/chat_core.h"
#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"
#include "window/main_window.h"
#include "window/remote/remote_handler.h"

namespace tandra {
namespace {

using testing_support::eventually;

QJsonObject chatViewJson(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

int unusedPort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

// What the client received, each text read as JSON, once the client ended.
QList<QJsonObject> runClient(const QStringList& words, QString* output) {
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral("/usr/bin/python3"), QStringList{TANDRA_CONTROL_PEER} + words);
    // The window paints the rows on this thread while the client waits for them.
    EXPECT_TRUE(eventually([&] { return client.state() == QProcess::NotRunning; }));
    const QByteArray printed = client.readAll();
    *output = QString::fromUtf8(printed);
    QList<QJsonObject> got;
    for (const QByteArray& line : printed.split('\n')) {
        const QJsonObject said = chatViewJson(line);
        if (said.contains("got")) {
            got.append(chatViewJson(said.value("got").toString().toUtf8()));
        }
    }
    return got;
}

QImage pictureOf(const QJsonValue& base64) {
    QImage picture;
    EXPECT_TRUE(picture.loadFromData(QByteArray::fromBase64(base64.toString().toLatin1()), "PNG"));
    return picture;
}

class RemoteChatView : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        QSettings().setValue("chat/fontPx", 15);
        // The test environment keeps the service's listeners off for the windows' tests; set,
        // even empty, this one keeps the server from announcing itself on the network.
        qunsetenv("TANDRA_NO_REMOTE_SERVER");
        qputenv("TANDRA_NO_MDNS", "");
        port_ = unusedPort();
        QFile settings(folder_.filePath("remote-control.json"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral(R"({"enabled":true,"port":%1})").arg(port_).toUtf8());
        settings.close();
    }
    void TearDown() override {
        window_.reset();
        core_remote_stop();
        qputenv("TANDRA_NO_REMOTE_SERVER", "1");
        qunsetenv("TANDRA_NO_MDNS");
        QSettings().clear();
    }

    QTemporaryDir settings_;
    QTemporaryDir folder_;
    int port_ = 0;
    CoreClient client_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(RemoteChatView, TheClientGetsTheRowsTheWindowsChatPainterPainted) {
    testing_support::openTwoScenes(client_);
    const QByteArray folder = folder_.path().toUtf8();
    char* startedText = core_remote_start(
        folder.constData(), "1.0.0",
        [](void* user, uint64_t id, const char* request) { remoteRequestArrived(user, id, request); },
        nullptr);
    const QJsonObject started = chatViewJson(QByteArray(startedText ? startedText : "{}"));
    core_free_string(startedText);
    ASSERT_EQ(started.value("running"), QJsonValue(true)) << QJsonDocument(started).toJson().toStdString();
    const QString token = started.value("token").toString();
    // The window takes the service's requests from here on.
    window_ = std::make_unique<MainWindow>(client_, "Test", QString());

    const chat::ChatCoreEntries chat = chat::ChatCoreEntries::fromProcess();
    ASSERT_TRUE(chat.inject != nullptr && chat.sampleEvent != nullptr);
    for (uint32_t n : {0u, 1u}) {
        const QString event = chat.takeText(chat.sampleEvent("message", n));
        ASSERT_FALSE(event.isEmpty());
        ASSERT_EQ(chat.inject(event.toUtf8().constData()), 1);
    }

    // A port taken meanwhile moves the server to one of the next.
    const QString url =
        QStringLiteral("ws://127.0.0.1:%1/?token=%2").arg(started.value("port").toInt()).arg(token);
    QString output;
    // The opening replay: the answer, the style, two rows and the readiness, in any order of the
    // answer and the notifications; then one row's animation.
    const QList<QJsonObject> got = runClient(
        {"open", url, "-", "tandra.v1",
         R"({"jsonrpc":"2.0","id":1,"method":"chatview.open","params":{"width":300,"scale":2,"limit":2,"slot":"phone"}})",
         "read:", "read:", "read:", "read:"},
        &output);
    ASSERT_EQ(got.size(), 5) << output.toStdString();
    QJsonObject style;
    QJsonObject ready;
    QList<QJsonObject> rows;
    for (const QJsonObject& one : got) {
        const QString method = one.value("method").toString();
        if (method == "chatview.style") {
            style = one.value("params").toObject();
        } else if (method == "chatview.ready") {
            ready = one.value("params").toObject();
        } else if (method == "chatview.row") {
            rows.append(one.value("params").toObject());
        }
    }
    EXPECT_EQ(style.value("background"),
              QJsonValue(ThemeManager::instance().color(QStringLiteral("color.surface")).name()));
    EXPECT_EQ(style.value("font_px"), QJsonValue(15));
    EXPECT_EQ(ready.value("count"), QJsonValue(2));
    ASSERT_EQ(rows.size(), 2) << output.toStdString();
    for (const QJsonObject& row : rows) {
        const int height = row.value("height").toInt();
        ASSERT_GT(height, 0) << QJsonDocument(row).toJson().toStdString();
        EXPECT_EQ(row.value("width_px"), QJsonValue(600));
        EXPECT_EQ(row.value("height_px"), QJsonValue(2 * height));
        const QImage picture = pictureOf(row.value("png"));
        EXPECT_EQ(picture.width(), 600);
        EXPECT_EQ(picture.height(), 2 * height);
        EXPECT_EQ(row.value("animated"), QJsonValue(false));
        EXPECT_EQ(row.value("pending"), QJsonValue(false));
        EXPECT_TRUE(row.value("alt").toString().contains(QStringLiteral(" on ")))
            << row.value("alt").toString().toStdString();
    }
    EXPECT_EQ(rows[0].value("seq"), QJsonValue(0));
    EXPECT_EQ(rows[1].value("seq"), QJsonValue(1));

    // The newest row's animation: 300 ms at 10 a second.
    const qint64 eid = rows[1].value("eid").toInteger();
    const QList<QJsonObject> framed = runClient(
        {"open", url, "-", "tandra.v1",
         R"({"jsonrpc":"2.0","id":1,"method":"chatview.open","params":{"width":300,"limit":1}})", "read:",
         "read:", "read:",
         QStringLiteral(R"({"jsonrpc":"2.0","id":2,"method":"chatview.frames","params":{"eid":%1,"fps":10,"ms":300}})")
             .arg(eid)},
        &output);
    ASSERT_EQ(framed.size(), 5) << output.toStdString();
    const QJsonObject frames = framed.last();
    ASSERT_EQ(frames.value("id"), QJsonValue(2)) << output.toStdString();
    const QJsonObject result = frames.value("result").toObject();
    EXPECT_EQ(result.value("eid").toInteger(), eid);
    EXPECT_EQ(result.value("fps"), QJsonValue(10));
    const QJsonArray shots = result.value("frames").toArray();
    ASSERT_EQ(shots.size(), 3) << output.toStdString();
    for (const QJsonValue& shot : shots) {
        const QImage picture = pictureOf(shot);
        EXPECT_EQ(picture.width(), 300);
        EXPECT_EQ(picture.height(), rows[1].value("height").toInt());
    }
}

}  // namespace
}  // namespace tandra
