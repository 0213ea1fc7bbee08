#include "diagnostics/single_instance.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>

#include <limits>
#include <memory>

#include "diagnostics/session_log.h"
#include "diagnostics/test_hooks.h"

namespace tandra::single {
namespace {

constexpr int kConnectMs = 500;
constexpr int kWriteMs = 2000;
constexpr int kDefaultAnswerMs = 20000;

class FileOpenFilter : public QObject {
  public:
    FileOpenFilter(QObject* parent, std::function<void(const QString&)> open)
        : QObject(parent), open_(std::move(open)) {}
    ~FileOpenFilter() override = default;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FileOpen) {
            const QString file = static_cast<QFileOpenEvent*>(event)->file();
            if (!file.isEmpty()) {
                open_(file);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void(const QString&)> open_;
};

// One request: acted on once its bytes end with the terminator, after the answer went out, so
// the launch never waits for files to open.
void readRequest(QLocalSocket* socket, const std::shared_ptr<QByteArray>& buffer,
                 const OpenFiles& openFiles, const Activate& activate) {
    buffer->append(socket->readAll());
    if (buffer->size() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    if (!buffer->endsWith("end\n")) {
        return;
    }
    QStringList paths;
    bool activation = false;
    for (const QByteArray& line : buffer->split('\n')) {
        if (line.startsWith("open\t")) {
            paths.append(QString::fromUtf8(line.mid(5)));
        } else if (line == "activate") {
            activation = true;
        }
    }
    buffer->clear();
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    if (activation && activate) {
        activate();
    }
    if (!paths.isEmpty()) {
        openFiles(paths);
    }
}

// The server this process listens on, so that a hand-over to a new studio can close it first.
struct OwnServer {
    QPointer<QLocalServer> server;
    QString name;
};

OwnServer& ownServer() {
    static OwnServer own;
    return own;
}

bool listenOrTakeOver(QLocalServer& server, const QString& name) {
    if (server.listen(name)) {
        return true;
    }
    // Left over from a process that ended without closing it.
    QLocalServer::removeServer(name);
    return server.listen(name);
}

}  // namespace

QString serverNameFor(const QString& dataFolder) {
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("tandra-studio-") + QString::fromLatin1(digest.toHex().left(16));
}

QString serverName() {
    return serverNameFor(sessionlog::dataFolder());
}

bool isListening(const QString& name, int milliseconds) {
    QLocalSocket probe;
    probe.connectToServer(name, QIODevice::ReadWrite);
    const bool connected = probe.waitForConnected(milliseconds);
    probe.abort();
    return connected;
}

void listen(QObject* parent, OpenFiles openFiles, Activate activate) {
    listenOn(serverName(), parent, std::move(openFiles), std::move(activate));
}

void listenOn(const QString& name, QObject* parent, OpenFiles openFiles, Activate activate) {
    // Listening here binds a fresh socket and moves it over the name, which would take the name
    // from a studio still listening on it: that one is asked first.
    if (isListening(name, kConnectMs)) {
        qWarning().noquote() << "single instance: another Studio is running on this profile; "
                                "this one won't take its place";
        return;
    }
    auto* server = new QLocalServer(parent);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!listenOrTakeOver(*server, name)) {
        qWarning().noquote() << "single instance: can't listen:" << server->errorString();
        return;
    }
    ownServer() = {server, name};
    QObject::connect(server, &QLocalServer::newConnection, server, [server, openFiles, activate] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QLocalSocket::readyRead, socket,
                             [socket, buffer, openFiles, activate] {
                                 readRequest(socket, buffer, openFiles, activate);
                             });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QStringList waitForThisProcessArguments() {
    return {QStringLiteral("--wait-pid"), QString::number(QCoreApplication::applicationPid())};
}

bool stopTakingLaunches() {
    OwnServer& own = ownServer();
    if (own.server == nullptr || !own.server->isListening()) {
        return false;
    }
    own.server->close();
    return true;
}

void takeLaunchesAgain() {
    OwnServer& own = ownServer();
    if (own.server != nullptr && !own.server->isListening() &&
        !listenOrTakeOver(*own.server, own.name)) {
        qWarning().noquote() << "single instance: can't listen again:" << own.server->errorString();
    }
}

bool startReplacement(const QString& program, qint64* startedPid) {
    const bool wasListening = stopTakingLaunches();
    qint64 pid = 0;
    if (QProcess::startDetached(program, waitForThisProcessArguments(), QString(), &pid)) {
        if (startedPid != nullptr) {
            *startedPid = pid;
        }
        return true;
    }
    // This studio stays: later launches must reach it again.
    if (wasListening) {
        takeLaunchesAgain();
    }
    return false;
}

qint64 pidToWaitFor(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--wait-pid"));
    if (at < 0 || at + 1 >= arguments.size()) {
        return 0;
    }
    bool ok = false;
    const qint64 pid = arguments.at(at + 1).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() ||
        pid == QCoreApplication::applicationPid()) {
        return 0;
    }
    return pid;
}

void installFileOpenFilter(QObject* parent, std::function<void(const QString&)> open) {
    QCoreApplication::instance()->installEventFilter(new FileOpenFilter(parent, std::move(open)));
}

QByteArray requestText(const QStringList& files) {
    QByteArray request;
    if (files.isEmpty()) {
        request = "activate\n";
    }
    for (const QString& file : files) {
        request += "open\t" + QFileInfo(file).absoluteFilePath().toUtf8() + "\n";
    }
    return request + "end\n";
}

qint64 serverProcessId(const QLocalSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd <= 0) {
        return 0;
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        return 0;
    }
    return peer.pid;
}

HandOffResult sendToRunning(const QString& name, const QStringList& files, int answerMs) {
    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kConnectMs)) {
        return {};
    }
    HandOffResult result{HandOffStatus::Nobody, serverProcessId(socket)};
    socket.write(requestText(files));
    bool answered = false;
    if (socket.waitForBytesWritten(kWriteMs) || socket.bytesToWrite() == 0) {
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(answerMs)) {
            answered = socket.readAll().startsWith("ok");
        }
    }
    if (answered) {
        result.status = HandOffStatus::Answered;
    } else if (socket.state() == QLocalSocket::ConnectedState) {
        result.status = HandOffStatus::Stuck;
    }
    socket.abort();
    return result;
}

int answerTimeoutMs() {
    if (testHooksOn()) {
        bool ok = false;
        const int ms = qEnvironmentVariable("TANDRA_TEST_HANDOFF_MS").toInt(&ok);
        if (ok && ms > 0) {
            return ms;
        }
    }
    return kDefaultAnswerMs;
}

HandOffResult handOff(const QStringList& files) {
    return sendToRunning(serverName(), files, answerTimeoutMs());
}

bool isIgnorableOption(const QString& argument) {
    static const QStringList options = {"--disable-shutdown-check",
                                        "--disable-updater",
                                        "--disable-missing-files-check",
                                        "--disable-high-dpi-scaling",
                                        "--minimize-to-tray",
                                        "--always-on-top",
                                        "--verbose",
                                        "--unfiltered_log",
                                        "--portable",
                                        "--allow-opengl",
                                        "--only-bundled-plugins",
                                        "--safe-mode"};
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    return name.startsWith(QStringLiteral("--appimage-")) || options.contains(name);
}

bool canHandOff(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(QStringLiteral("--")) && !isIgnorableOption(arguments[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace tandra::single
