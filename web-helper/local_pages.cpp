#include "local_pages.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QThread>
#include <QWebEngineUrlRequestInfo>

#include "local_file_server.h"
#include "web/page_addresses/page_addresses.h"

namespace tandra::web_helper {

std::optional<QString> confined_file(const QString& folder, const QString& path) {
    const QStringList names = path.split('/', Qt::SkipEmptyParts);
    if (names.isEmpty()) {
        return std::nullopt;
    }
    for (const QString& name : names) {
        if (name.startsWith('.') || name.contains('\\') || name.contains(QChar(0))) {
            return std::nullopt;  // "..", "." and hidden names
        }
    }
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) {
        return std::nullopt;
    }
    const QString wanted = root + '/' + names.join('/');
    const QFileInfo info(wanted);
    const QString real = info.canonicalFilePath();  // empty when it does not exist
    const QString inside = root.endsWith('/') ? root : root + '/';
    if (real.isEmpty() || !real.startsWith(inside) || !QFileInfo(real).isFile()) {
        return std::nullopt;
    }
    return real;
}

LocalPages::LocalPages() = default;

LocalPages::~LocalPages() {
    if (thread_) {
        thread_->quit();
        thread_->wait();
    }
}

uint16_t LocalPages::port() {
    if (tried_) {
        return port_;
    }
    tried_ = true;
    auto* server = new LocalFileServer([this](const QString& host) { return folder_of(host); });
    if (!server->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        delete server;
        return 0;
    }
    port_ = server->serverPort();
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("tandra-local-files"));
    server->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, server, &QObject::deleteLater);
    thread_->start();
    return port_;
}

std::optional<QUrl> LocalPages::map_page(uint64_t page, const std::string& file_address) {
    const auto mapping = web::local_file_mapping(file_address);
    if (!mapping) {
        return std::nullopt;
    }
    const uint16_t served_on = port();
    if (served_on == 0) {
        return std::nullopt;
    }
    QString host;
    {
        const QMutexLocker hold(&lock_);
        // A page keeps its name, and so its origin, across its reloads.
        host = hosts_.value(page);
        if (host.isEmpty()) {
            quint32 words[4];
            QRandomGenerator::system()->fillRange(words);
            host = QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex() +
                   QStringLiteral(".localhost");
            hosts_.insert(page, host);
        }
        folders_.insert(host, QString::fromStdString(mapping->folder));
    }
    QUrl url(QStringLiteral("http://%1:%2/").arg(host).arg(served_on));
    return url.resolved(QUrl(QString::fromStdString(mapping->relative), QUrl::StrictMode));
}

void LocalPages::forget_page(uint64_t page) {
    const QMutexLocker hold(&lock_);
    folders_.remove(hosts_.take(page));
}

QString LocalPages::folder_of(const QString& host) const {
    const QMutexLocker hold(&lock_);
    return folders_.value(host);
}

void FileRequestBlock::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (info.requestUrl().scheme() == QLatin1String("file")) {
        info.block(true);
    }
}

}  // namespace tandra::web_helper
