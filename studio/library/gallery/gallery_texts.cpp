#include "library/gallery/gallery_texts.h"

#include <QDate>
#include <QLocale>
#include <QObject>

#include <cmath>

namespace tandra::gallery {

QString bundleSizeText(double bytes) {
    if (bytes < 1024) {
        return QObject::tr("%1 bytes").arg(static_cast<qint64>(std::trunc(bytes)));
    }
    if (bytes < 1048576) {
        return QObject::tr("%1 KB").arg(static_cast<int>(std::round(bytes / 1024)));
    }
    const double megabytes = bytes / 1048576;
    return QObject::tr("%1 MB").arg(megabytes < 10 ? QString::number(megabytes, 'f', 1)
                                                   : QString::number(static_cast<int>(std::round(megabytes))));
}

QString releaseDateText(const QString& date) {
    const QDate day = QDate::fromString(date.left(10), Qt::ISODate);
    return day.isValid() ? QLocale().toString(day, QStringLiteral("MMMM d, yyyy")) : date;
}

}  // namespace tandra::gallery

namespace tandra::pluginruntime {

QString sizeText(double bytes) {
    if (!(bytes > 0)) {
        return QObject::tr("size not listed");
    }
    return QLocale().formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

}  // namespace tandra::pluginruntime
