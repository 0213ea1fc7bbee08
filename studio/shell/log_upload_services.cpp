#include "shell/log_upload_services.h"

#include <QJsonDocument>
#include <QSettings>
#include <QUrl>

#include "ffi/tandra_core.h"
#include "theme/theme_manager.h"

namespace tandra {

logupload::UploadServices coreLogUploadServices() {
    logupload::UploadServices services;
    services.send = [](const QByteArray& path, const QByteArray& kind, const QByteArray& version,
                       const QByteArray& system) {
        char* text = core_log_upload(path.constData(), kind.constData(), version.constData(),
                                     system.constData());
        const QJsonDocument answer =
            QJsonDocument::fromJson(text != nullptr ? QByteArray(text) : QByteArray());
        if (text != nullptr) {
            core_free_string(text);
        }
        return answer.isObject() ? answer.object() : QJsonObject();
    };
    services.linkIcon = [] {
        return ThemeManager::instance().icon(QStringLiteral("external-link"), false);
    };
    return services;
}

void applyLogUploadAddress() {
    if (qEnvironmentVariableIsSet("TANDRA_LOG_UPLOAD_URL")) {
        return;
    }
    const QString address =
        QSettings().value(QStringLiteral("diagnostics/log_upload_url")).toString();
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return;
    }
    qputenv("TANDRA_LOG_UPLOAD_URL", address.toUtf8());
}

}  // namespace tandra
