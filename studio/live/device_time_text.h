#pragma once
// A paired remote device's moment ("paired_ms", "last_seen_ms": milliseconds since 1970) as the
// device list writes it: the locale's short date and time in local time, or "never".

#include <QJsonValue>
#include <QString>

namespace tandra {

QString deviceTimeText(const QJsonValue& msecs);

}  // namespace tandra
