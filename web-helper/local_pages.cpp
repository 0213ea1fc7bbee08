#include "local_pages.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "web/page_addresses/page_addresses.h"

namespace tandra::web_helper {

void register_local_scheme() {
    QWebEngineUrlScheme scheme(local_scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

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

std::optional<QUrl> LocalPages::map_page(uint64_t page, const std::string& file_address) {
    const auto mapping = web::local_file_mapping(file_address);
    if (!mapping) {
        return std::nullopt;
    }
    const QString host = QStringLiteral("page%1").arg(page);
    {
        const QMutexLocker hold(&lock_);
        folders_.insert(host, QString::fromStdString(mapping->folder));
    }
    QUrl url(QStringLiteral("%1://%2/").arg(QLatin1String(local_scheme), host));
    return url.resolved(QUrl(QString::fromStdString(mapping->relative), QUrl::StrictMode));
}

void LocalPages::forget_page(uint64_t page) {
    const QMutexLocker hold(&lock_);
    folders_.remove(QStringLiteral("page%1").arg(page));
}

void LocalPages::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    QString folder;
    {
        const QMutexLocker hold(&lock_);
        folder = folders_.value(url.host());
    }
    if (folder.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const auto file = confined_file(folder, url.path(QUrl::FullyDecoded));
    if (!file) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto* device = new QFile(*file, job);
    if (!device->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QByteArray type = QMimeDatabase().mimeTypeForFile(*file).name().toUtf8();
    job->reply(type, device);
}

void FileRequestBlock::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (info.requestUrl().scheme() == QLatin1String("file")) {
        info.block(true);
    }
}

}  // namespace tandra::web_helper
