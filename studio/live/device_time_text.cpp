#include "live/device_time_text.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>

namespace tandra {

QString deviceTimeText(const QJsonValue& msecs) {
    if (msecs.isNull() || msecs.isUndefined()) {
        return QObject::tr("never");
    }
    // Anything but a whole number reads as the first moment of 1970.
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(msecs.toInteger(0)), QLocale::ShortFormat);
}

}  // namespace tandra
