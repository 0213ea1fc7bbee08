#include "window/remote/remote_keys.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include "window/live/destinations.h"

namespace tandra::remotekeys {
namespace {

bool keptAsItIs(const QString& key) {
    return key == QLatin1String("orbisk") || key.startsWith(QLatin1String("platform:"));
}

}  // namespace

QString destinationKey(const QString& key) {
    return keptAsItIs(key) ? key : whipDestinationKey(key);
}

QString whipDestinationKey(const QString& url) {
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("whip:") + QString::fromLatin1(digest.left(12));
}

QString resolveDestinationKey(const QString& remoteKey) {
    if (keptAsItIs(remoteKey)) {
        return remoteKey;
    }
    for (const QJsonValue& server : destinations::whipServers()) {
        const QString url = server.toObject().value(QStringLiteral("url")).toString();
        if (whipDestinationKey(url) == remoteKey) {
            return url;
        }
    }
    return {};
}

}  // namespace tandra::remotekeys
