#include "mixer/capture_status.h"

#include <QObject>

namespace tandra {

QString applicationAudioStatusText(const QJsonObject& status) {
    const QString state = status.value("state").toString();
    const QString error = status.value("error").toString();
    if (state == QLatin1String("waiting")) {
        return error.isEmpty() ? QObject::tr("Waiting…") : error;
    }
    if (state == QLatin1String("reconnecting")) {
        return QObject::tr("Reconnecting…");
    }
    if (state == QLatin1String("unavailable")) {
        return error.isEmpty() ? QObject::tr("Unavailable") : error;
    }
    return error;
}

}  // namespace tandra
