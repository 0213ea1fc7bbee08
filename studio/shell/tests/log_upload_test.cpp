// Help's log upload through the core's own client, to a stand-in log service on this computer:
// the address comes from the setting, the service is handed the log as the core sends it, and the
// link it answers is what the user is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

#include "diagnostics/log_actions.h"
#include "shell/log_upload_services.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

// One HTTP exchange at a time: the request as it came, answered with `answer` as JSON.
class StandInLogService {
  public:
    explicit StandInLogService(QByteArray answer) : answer_(std::move(answer)) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                auto continued = std::make_shared<bool>(false);
                QObject::connect(
                    socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, continued] {
                        buffer->append(socket->readAll());
                        const qsizetype end = buffer->indexOf("\r\n\r\n");
                        if (end < 0) {
                            return;
                        }
                        const QByteArray head = buffer->left(end).toLower();
                        if (head.contains("expect: 100-continue") && !*continued) {
                            *continued = true;
                            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                        }
                        const qsizetype at = head.indexOf("content-length:");
                        const qsizetype length =
                            at < 0 ? 0
                                   : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15)
                                         .trimmed()
                                         .toLongLong();
                        if (buffer->size() < end + 4 + length) {
                            return;
                        }
                        request_ = *buffer;
                        socket->write(
                            "HTTP/1.1 200 OK\r\nContent-Type: "
                            "application/json\r\nContent-Length: " +
                            QByteArray::number(answer_.size()) + "\r\nConnection: close\r\n\r\n" +
                            answer_);
                        socket->disconnectFromHost();
                    });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1/upload").arg(server_.serverPort());
    }
    const QByteArray& request() const { return request_; }

  private:
    QTcpServer server_;
    QByteArray answer_;
    QByteArray request_;
};

TEST(LogUploadThroughTheCore, TheSettingsServiceGetsTheLogAndItsLinkIsShown) {
    StandInLogService service(
        R"({"url": "https://logs.example/l/k2", "expires_at": "2027-01-06T12:00:00Z"})");
    ASSERT_FALSE(service.address().endsWith(":0/upload")) << "the stand-in can't listen";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString log = scratch.filePath("2026-12-30 12-00-00.txt");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12:00:00.000: Tandra Studio log, started\n12:00:01.000: a line\n");
    file.close();

    qunsetenv("TANDRA_LOG_UPLOAD_URL");
    QSettings().setValue("diagnostics/log_upload_url", service.address());
    applyLogUploadAddress();
    QSettings().remove("diagnostics/log_upload_url");
    EXPECT_EQ(qEnvironmentVariable("TANDRA_LOG_UPLOAD_URL"), service.address());
    logupload::setUploadServices(coreLogUploadServices());
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2"));

    QWidget parent;
    logupload::uploadFile(&parent, log, false);
    QDialog* shown = nullptr;
    const bool uploaded = testing_support::eventually([&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowTitle() == "Log Uploaded" && widget->isVisible()) {
                shown = qobject_cast<QDialog*>(widget);
            }
        }
        return shown != nullptr;
    });
    logupload::setUploadServices({});
    qunsetenv("TANDRA_LOG_UPLOAD_URL");
    ASSERT_TRUE(uploaded) << service.request().toStdString();
    ASSERT_NE(shown->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(shown->findChild<QLineEdit*>()->text(), "https://logs.example/l/k2");
    const QByteArray request = service.request();
    EXPECT_TRUE(request.startsWith("POST /upload ")) << request.left(200).toStdString();
    EXPECT_TRUE(request.contains("X-Tandra-Kind: current\r\n")) << request.left(600).toStdString();
    EXPECT_TRUE(request.contains("X-Tandra-Version: 1.4.2\r\n")) << request.left(600).toStdString();
    const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
    EXPECT_TRUE(body.startsWith("\x1f\x8b")) << "the log goes gzip-compressed";
    shown->close();
}

TEST(LogUploadThroughTheCore, AnAddressOfTheUsersOwnOrNoneWorthUsingStays) {
    const struct {
        const char* environment;  // null: unset
        const char* setting;
        const char* expected;  // null: unset
    } cases[] = {
        {"http://127.0.0.1:1/mine", "http://127.0.0.1:2/setting", "http://127.0.0.1:1/mine"},
        {nullptr, "", nullptr},
        {nullptr, "file:///etc/passwd", nullptr},
        {nullptr, "not an address", nullptr},
        {nullptr, "https://logs.example/upload", "https://logs.example/upload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        if (c.environment != nullptr) {
            qputenv("TANDRA_LOG_UPLOAD_URL", c.environment);
        } else {
            qunsetenv("TANDRA_LOG_UPLOAD_URL");
        }
        QSettings().setValue("diagnostics/log_upload_url", QString::fromUtf8(c.setting));
        applyLogUploadAddress();
        QSettings().remove("diagnostics/log_upload_url");
        if (c.expected == nullptr) {
            EXPECT_FALSE(qEnvironmentVariableIsSet("TANDRA_LOG_UPLOAD_URL"));
        } else {
            EXPECT_EQ(qEnvironmentVariable("TANDRA_LOG_UPLOAD_URL"), c.expected);
        }
    }
    qunsetenv("TANDRA_LOG_UPLOAD_URL");
}

}  // namespace
}  // namespace tandra
