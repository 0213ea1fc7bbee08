#include "library/dynamic/picture_thumb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>

#include "library/dynamic/library_requests.h"
#include "library/dynamic/model/library_record.h"

namespace tandra::dynlib {

namespace {

constexpr int longestSide = 720;
// A picture file larger than this isn't read for its thumbnail.
constexpr qint64 largestPictureFile = qint64(256) << 20;

void measure(PictureThumb& thumb) {
    const QImage small = thumb.picture.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    int counted = 0;
    int dark = 0;
    double weights = 0;
    double red = 0;
    double green = 0;
    double blue = 0;
    for (int y = 0; y < small.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            if (qAlpha(line[x]) < 128) {
                continue;
            }
            const QColor colour = QColor::fromRgb(line[x]);
            const double r = colour.redF();
            const double g = colour.greenF();
            const double b = colour.blueF();
            ++counted;
            if (0.2126 * r + 0.7152 * g + 0.0722 * b < 0.22) {
                ++dark;
            }
            const double w = colour.valueF() * colour.hsvSaturationF();
            weights += w;
            red += w * r;
            green += w * g;
            blue += w * b;
        }
    }
    thumb.darkShare = counted == 0 ? 0 : double(dark) / counted;
    if (weights > 0 && weights > 0.08 * counted) {
        const QColor mean =
            QColor::fromRgbF(float(red / weights), float(green / weights), float(blue / weights));
        const float saturation = std::max(mean.hsvSaturationF(), 0.45f);
        const float value = std::max(std::min(mean.valueF(), 0.85f), 0.55f);
        thumb.tint = QColor::fromHsvF(std::max(mean.hsvHueF(), 0.0f), saturation, value);
    }
}

// The bytes of a regular file, opened without waiting so that a pipe is refused, not waited on;
// empty for anything else.
QByteArray regularFileBytes(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    QByteArray bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= largestPictureFile) {
        bytes.resize(qsizetype(info.st_size));
        qsizetype have = 0;
        while (have < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            have += got;
        }
        bytes.resize(have);
    }
    ::close(fd);
    return bytes;
}

PictureThumb readThumb(const QString& path) {
    PictureThumb thumb;
    QByteArray bytes = regularFileBytes(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The reader decodes at the size asked for, so a photo of many megapixels never lies whole
    // in memory or stalls the window while it is scaled afterwards.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > longestSide || size.height() > longestSide)) {
        reader.setScaledSize(size.scaled(longestSide, longestSide, Qt::KeepAspectRatio));
    }
    const QImage picture = reader.read();
    if (!picture.isNull()) {
        thumb.picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        measure(thumb);
    }
    return thumb;
}

}  // namespace

PictureThumbs& pictureThumbs() {
    static PictureThumbs* notifier = new PictureThumbs;  // outlives the reads still running
    return *notifier;
}

const PictureThumb& pictureThumb(const QString& path) {
    static const PictureThumb noFile;
    static QHash<QString, PictureThumb> cache;
    static QSet<QString> reading;
    if (path.isEmpty()) {
        return noFile;
    }
    const QFileInfo info(path);
    const QString key =
        QStringLiteral("%1|%2").arg(path, QString::number(info.lastModified().toMSecsSinceEpoch()));
    if (const auto found = cache.constFind(key); found != cache.constEnd()) {
        return *found;
    }
    // A pipe, device or folder has no picture; a file is read on a worker thread.
    if (!info.isFile() || reading.contains(key)) {
        return noFile;
    }
    reading.insert(key);
    PictureThumbs* notifier = &pictureThumbs();
    QThreadPool::globalInstance()->start([notifier, path, key] {
        PictureThumb thumb = readThumb(path);
        QMetaObject::invokeMethod(
            notifier,
            [notifier, path, key, thumb = std::move(thumb)] {
                cache.insert(key, thumb);
                reading.remove(key);
                emit notifier->ready(path);
            },
            Qt::QueuedConnection);
    });
    return noFile;
}

bool hasLookEffect(const QJsonObject& source) {
    for (const QJsonValue& value : source.value(QLatin1String("filters")).toArray()) {
        const QJsonObject filter = value.toObject();
        const QString type = filter.value(QLatin1String("type_id")).toString();
        const QJsonValue enabled = filter.value(QLatin1String("enabled"));
        if ((type == QLatin1String("tandra.filter.glow") ||
             type == QLatin1String("tandra.filter.shadow") ||
             type == QLatin1String("tandra.filter.outline")) &&
            (!enabled.isBool() || enabled.toBool())) {
            return true;
        }
    }
    return false;
}

bool darkHint(const QJsonObject& source) {
    const QString file = itemFile(source);
    return !file.isEmpty() && !isVideoFile(file) && pictureThumb(file).darkShare > 0.35 &&
           !hasLookEffect(source);
}

}  // namespace tandra::dynlib
