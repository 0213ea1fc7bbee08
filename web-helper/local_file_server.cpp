#include "local_file_server.h"

#include <QFile>
#include <QMimeDatabase>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "local_pages.h"

namespace tandra::web_helper {
namespace {

// A request's head bigger than this is no request of a page's.
constexpr qsizetype head_limit = 16 * 1024;
// Kept queued on the socket while a file streams.
constexpr qint64 queued_bytes = 256 * 1024;
constexpr qint64 piece_bytes = 64 * 1024;
// A connection that says nothing for this long is closed.
constexpr int idle_ms = 30'000;

// One connection: one request read, answered, and the connection closed.
class FileConnection : public QObject {
  public:
    FileConnection(qintptr descriptor, const LocalFileServer::Folders& folders, QObject* parent)
        : QObject(parent), folders_(folders) {
        socket_.setSocketDescriptor(descriptor);
        connect(&socket_, &QTcpSocket::readyRead, this, [this] { read_head(); });
        connect(&socket_, &QTcpSocket::bytesWritten, this, [this] { send_more(); });
        connect(&socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        idle_.setSingleShot(true);
        idle_.setInterval(idle_ms);
        connect(&idle_, &QTimer::timeout, this, [this] {
            socket_.abort();
            deleteLater();
        });
        idle_.start();
    }

  private:
    void read_head() {
        idle_.start();
        if (answered_) {
            socket_.readAll();  // a body, or more than one request: not looked at
            return;
        }
        head_ += socket_.readAll();
        const qsizetype end = head_.indexOf("\r\n\r\n");
        if (end < 0) {
            if (head_.size() > head_limit) {
                not_found();
            }
            return;
        }
        answer(head_.left(end));
    }

    void answer(const QByteArray& head) {
        answered_ = true;
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> request = lines.first().trimmed().split(' ');
        if (request.size() != 3 || !request[1].startsWith('/')) {
            not_found();
            return;
        }
        QString host;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.toLower().startsWith("host:")) {
                host = QString::fromLatin1(line.mid(5).trimmed()).toLower();
                break;
            }
        }
        if (const qsizetype colon = host.lastIndexOf(':'); colon >= 0) {
            host.truncate(colon);
        }
        const QString folder = host.isEmpty() ? QString() : folders_(host);
        QByteArray target = request[1];
        if (const qsizetype tail = target.indexOf('?'); tail >= 0) {
            target.truncate(tail);
        }
        if (const qsizetype tail = target.indexOf('#'); tail >= 0) {
            target.truncate(tail);
        }
        const std::optional<QString> path =
            folder.isEmpty() ? std::nullopt
                             : confined_file(folder, QUrl::fromPercentEncoding(target));
        if (!path) {
            not_found();
            return;
        }
        file_ = std::make_unique<QFile>(*path);
        if (!file_->open(QIODevice::ReadOnly)) {
            file_.reset();
            not_found();
            return;
        }
        left_ = file_->size();
        const QByteArray type =
            QMimeDatabase().mimeTypeForFile(*path, QMimeDatabase::MatchExtension).name().toUtf8();
        socket_.write("HTTP/1.1 200 OK\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + QByteArray::number(left_) +
                      "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
        if (request[0] == "HEAD") {
            left_ = 0;
        }
        send_more();
    }

    // Streams the file a piece at a time as the socket takes it, then closes.
    void send_more() {
        if (!file_) {
            return;
        }
        idle_.start();
        while (left_ > 0 && socket_.bytesToWrite() < queued_bytes) {
            const QByteArray piece = file_->read(std::min(left_, piece_bytes));
            if (piece.isEmpty()) {
                break;  // the file got shorter: the client sees the answer cut short
            }
            left_ -= piece.size();
            socket_.write(piece);
        }
        if (left_ <= 0 || file_->atEnd()) {
            file_.reset();
            socket_.disconnectFromHost();
        }
    }

    void not_found() {
        answered_ = true;
        socket_.write("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n"
                      "Cache-Control: no-cache\r\nConnection: close\r\n\r\nNot Found");
        socket_.disconnectFromHost();
    }

    const LocalFileServer::Folders& folders_;
    QTcpSocket socket_{this};
    QTimer idle_{this};
    QByteArray head_;
    bool answered_ = false;
    std::unique_ptr<QFile> file_;
    qint64 left_ = 0;
};

}  // namespace

void LocalFileServer::incomingConnection(qintptr descriptor) {
    new FileConnection(descriptor, folders_, this);
}

}  // namespace tandra::web_helper
