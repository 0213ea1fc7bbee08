#pragma once
// An RTMP server for going-live tests: nginx with its RTMP module, started by the test on a free
// loopback port with a folder of its own, recording every stream it receives as
// <folder>/rec/<key>.flv, and stopped when the test ends. A missing program fails the test.

#include <signal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "testing/qt_eventually.h"

namespace tandra::testing_support {

class RtmpServer {
  public:
    RtmpServer() = default;
    RtmpServer(const RtmpServer&) = delete;
    RtmpServer& operator=(const RtmpServer&) = delete;
    ~RtmpServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(hangLimitMs)) {
                process_.kill();
                process_.waitForFinished(hangLimitMs);
            }
        }
    }

    // Starts nginx and waits until it listens; fails the test when it can't.
    void start() {
        const QString nginx = QStringLiteral("/usr/sbin/nginx");
        const QString module = QStringLiteral("/usr/lib/nginx/modules/ngx_rtmp_module.so");
        ASSERT_TRUE(QFileInfo(nginx).isExecutable()) << "nginx is missing (Debian package nginx)";
        ASSERT_TRUE(QFileInfo::exists(module))
            << "nginx's RTMP module is missing (Debian package libnginx-mod-rtmp)";
        ASSERT_TRUE(folder_.isValid());
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port_ = probe.serverPort();
        probe.close();
        const QDir dir(folder_.path());
        ASSERT_TRUE(dir.mkpath(QStringLiteral("rec")) && dir.mkpath(QStringLiteral("logs")));
        QFile conf(dir.filePath(QStringLiteral("nginx.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("load_module %1;\ndaemon off;\nmaster_process off;\n"
                                  "worker_processes 1;\npid %2;\nerror_log %3 info;\n"
                                  "events { worker_connections 64; }\n"
                                  "rtmp {\n  server {\n    listen 127.0.0.1:%4;\n"
                                  "    application live {\n      live on;\n      record all;\n"
                                  "      record_path %5;\n    }\n  }\n}\n")
                       .arg(module, dir.filePath(QStringLiteral("nginx.pid")), errorLogPath())
                       .arg(port_)
                       .arg(dir.filePath(QStringLiteral("rec")))
                       .toUtf8());
        conf.close();
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(nginx, {QStringLiteral("-p"), folder_.path() + QLatin1Char('/'),
                               QStringLiteral("-e"), errorLogPath(), QStringLiteral("-c"),
                               conf.fileName()});
        ASSERT_TRUE(process_.waitForStarted(hangLimitMs)) << "nginx didn't start";
        const bool listening = eventually([this] {
            if (process_.state() == QProcess::NotRunning) {
                return true;
            }
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port_);
            return socket.waitForConnected(1000);
        });
        ASSERT_TRUE(listening && process_.state() == QProcess::Running)
            << "nginx didn't listen: " << process_.readAll().toStdString() << errorLog();
    }

    // The server goes away at once, as one that crashed (its connections drop).
    void kill() {
        process_.kill();
        process_.waitForFinished(hangLimitMs);
    }

    // The server ends as asked to (what it has taken is in its recordings), and is waited for.
    void quit() {
        if (process_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process_.processId()), SIGQUIT);
            process_.waitForFinished(hangLimitMs);
        }
    }

    quint16 port() const { return port_; }
    // "rtmp://127.0.0.1:<port>/live": the stream key follows as the last part.
    QString address() const { return QStringLiteral("rtmp://127.0.0.1:%1/live").arg(port_); }
    QString recording(const QString& key) const {
        return QDir(folder_.path()).filePath(QStringLiteral("rec/%1.flv").arg(key));
    }
    std::string errorLog() const {
        QFile log(errorLogPath());
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }

  private:
    QString errorLogPath() const { return QDir(folder_.path()).filePath(QStringLiteral("error.log")); }

    QTemporaryDir folder_;
    quint16 port_ = 0;
    QProcess process_;
};

}  // namespace tandra::testing_support
