#include "chat/rows/emote_pictures.h"

#include <QCache>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "chat/rows/picture_strip.h"

namespace tandra::chat {

namespace {

// Frames cost their image and their pixmap; both caches count in KiB.
QCache<QString, QImage>& frameCache() {
    static QCache<QString, QImage> cache(49152);
    return cache;
}

QCache<QString, QPixmap>& compositeCache() {
    static QCache<QString, QPixmap> cache(16384);
    return cache;
}

double smoothstep(double x) {
    return (3 - 2 * x) * x * x;
}

bool isComposite(const QString& key) {
    return key.startsWith(QLatin1String("strip:")) || key.startsWith(QLatin1String("stack:")) ||
           key.startsWith(QLatin1String("round:"));
}

}  // namespace

RotationPhase rotationPhase(qint64 timeMs) {
    const qint64 t = std::max<qint64>(0, timeMs);
    const qint64 n = t / 5200;
    const qint64 r = t % 5200;
    if (r < 900) {
        return {n, 1 - smoothstep(r / 900.0)};
    }
    if (r < 1800) {
        return {n + 1, smoothstep((r - 900) / 900.0)};
    }
    return {n + 1, 1};
}

int rotationClock(qint64 timeMs) {
    const RotationPhase phase = rotationPhase(timeMs);
    return int(std::lround(phase.opacity * 24) + (phase.alternative % 1000000) * 32);
}

QStringList pictureKeyComponents(const QString& key) {
    if (key.startsWith(QLatin1String("round:"))) {
        return {key.mid(6)};
    }
    if (key.startsWith(QLatin1String("stack:"))) {
        return key.mid(6).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    if (key.startsWith(QLatin1String("strip:"))) {
        QStringList addresses;
        for (const QString& item : readStripKey(key).items) {
            if (item.startsWith(QLatin1String(":/"))) {
                continue;
            }
            if (item.startsWith(QLatin1String("rot:"))) {
                addresses += item.mid(4).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
            } else {
                addresses.append(item);
            }
        }
        return addresses;
    }
    return {key};
}

EmotePictures::EmotePictures(const ChatCoreEntries& core) : core_(core) {}

int EmotePictures::frameIndex(const QString& address, qint64 timeMs, bool load, bool* animated) {
    if (core_.imageFrameIndex == nullptr || address.isEmpty()) {
        return -1;
    }
    int32_t w = 0;
    int32_t h = 0;
    int32_t frame = 0;
    int32_t moving = 0;
    if (core_.imageFrameIndex(address.toUtf8().constData(), load ? 1 : 0, timeMs, &w, &h, &frame,
                              &moving) == 0) {
        return -1;
    }
    if (animated != nullptr) {
        *animated = *animated || moving != 0;
    }
    return frame;
}

QImage EmotePictures::emoteFrame(const QString& address, qint64 timeMs, bool* animated) {
    bool moving = false;
    const int frame = frameIndex(address, timeMs, true, &moving);
    if (animated != nullptr) {
        *animated = *animated || moving;
    }
    if (frame < 0 || core_.imageInfo == nullptr || core_.imageFrame == nullptr) {
        return {};
    }
    const QString cacheKey = address + QLatin1Char('#') + QString::number(frame);
    if (const QImage* hit = frameCache().object(cacheKey)) {
        return *hit;
    }
    int32_t w = 0;
    int32_t h = 0;
    int32_t still = 0;
    if (core_.imageInfo(address.toUtf8().constData(), &w, &h, &still) == 0 || w <= 0 || h <= 0) {
        return {};
    }
    QImage rgba(w, h, QImage::Format_RGBA8888);
    if (rgba.bytesPerLine() != w * 4 ||
        core_.imageFrame(address.toUtf8().constData(), timeMs, rgba.bits(),
                         uint64_t(rgba.sizeInBytes())) == 0) {
        return {};
    }
    auto* premultiplied = new QImage(rgba.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const QImage result = *premultiplied;
    frameCache().insert(cacheKey, premultiplied,
                        std::max<qsizetype>(1, 2 * premultiplied->sizeInBytes() / 1024));
    return result;
}

QImage EmotePictures::composeStrip(const QString& key, qint64 timeMs, bool* animated) {
    const StripLayout strip = readStripKey(key);
    if (!strip.valid) {
        return {};
    }
    const double d = std::max(1.0, ratio_ > 0 ? ratio_ : (qApp != nullptr ? qApp->devicePixelRatio() : 1.0));
    double width = 0;
    for (int i = 0; i < strip.items.size(); ++i) {
        width += strip.items.at(i).startsWith(QLatin1String(":/")) ? strip.resourceBox : strip.height;
        width += i + 1 < strip.items.size() ? strip.gap : strip.lastSpace;
    }
    QImage canvas(std::max(1L, std::lround(d * width)), std::max(1L, std::lround(d * strip.height)),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(d);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    double x = 0;
    for (int i = 0; i < strip.items.size(); ++i) {
        QString item = strip.items.at(i);
        const bool resource = item.startsWith(QLatin1String(":/"));
        const double box = resource ? strip.resourceBox : strip.height;
        double opacity = 1;
        if (item.startsWith(QLatin1String("rot:"))) {
            const QStringList alternatives = item.mid(4).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
            RotationPhase phase = rotationPhase(timeMs);
            if (motionHeld_) {
                phase = {std::max<qint64>(0, timeMs) / 5200 + 1, 1};
            }
            item = alternatives.isEmpty() ? QString()
                                          : alternatives.at(int(phase.alternative % alternatives.size()));
            if (alternatives.size() > 1) {
                opacity = phase.opacity;
                if (!motionHeld_ && animated != nullptr) {
                    *animated = true;
                }
            }
        }
        const QImage picture = resource ? QImage(item) : emoteFrame(item, timeMs, animated);
        if (picture.isNull()) {
            placeholder_ = placeholder_ || !resource;
        } else {
            const int side = std::max(1, int(std::lround(box * d)));
            QImage fitted = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // Drawn on a canvas of the screen's density: its device pixels cover box logical ones.
            fitted.setDevicePixelRatio(d);
            painter.setOpacity(opacity);
            painter.drawImage(QPointF(x + (box - fitted.width() / d) / 2,
                                      (strip.height - fitted.height() / d) / 2),
                              fitted);
        }
        x += box + (i + 1 < strip.items.size() ? strip.gap : strip.lastSpace);
    }
    return canvas;
}

QImage EmotePictures::composeEmotePicture(const QString& key, qint64 timeMs, bool* animated) {
    if (key.startsWith(QLatin1String("strip:"))) {
        return composeStrip(key, timeMs, animated);
    }
    if (key.startsWith(QLatin1String("stack:"))) {
        const QStringList parts = pictureKeyComponents(key);
        const QImage base = parts.isEmpty() ? QImage() : emoteFrame(parts.first(), timeMs, animated);
        if (base.isNull()) {
            return {};
        }
        QImage canvas(base.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(0, 0, base);
        for (int i = 1; i < parts.size(); ++i) {
            const QImage over = emoteFrame(parts.at(i), timeMs, animated);
            if (over.isNull()) {
                continue;
            }
            const QImage scaled = over.scaledToHeight(base.height(), Qt::SmoothTransformation);
            painter.drawImage((base.width() - scaled.width()) / 2, 0, scaled);
        }
        return canvas;
    }
    const bool round = key.startsWith(QLatin1String("round:"));
    const QImage frame = emoteFrame(round ? key.mid(6) : key, timeMs, animated);
    if (!round || frame.isNull()) {
        return frame;
    }
    const int d = std::min(frame.width(), frame.height());
    QImage circle(d, d, QImage::Format_ARGB32_Premultiplied);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, d, d));
    painter.setClipPath(clip);
    painter.drawImage((d - frame.width()) / 2, (d - frame.height()) / 2, frame);
    return circle;
}

bool EmotePictures::addEmotePictures(QTextDocument* document, const QStringList& keys, int size,
                                     FrameList* frames, qint64 nowMs) {
    const double ratio = ratio_ > 0 ? ratio_ : (qApp != nullptr ? qApp->devicePixelRatio() : 1.0);
    bool moves = false;
    for (int i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        QImage picture;
        if (isComposite(key)) {
            QString cacheKey = key + QChar(0x1f) + QString::asprintf("%g", ratio);
            bool complete = true;
            for (const QString& address : pictureKeyComponents(key)) {
                bool animated = false;
                const int frame = frameIndex(address, nowMs, true, &animated);
                if (frame < 0) {
                    complete = false;
                    continue;
                }
                cacheKey += QLatin1Char('|') + QString::number(frame);
                if (animated) {
                    moves = true;
                    if (frames != nullptr) {
                        frames->append({address, frame});
                    }
                }
            }
            if (key.startsWith(QLatin1String("strip:")) && key.contains(QLatin1Char('\t'))) {
                const int clock = rotationClock(nowMs);
                cacheKey += QStringLiteral("|rot") + QString::number(clock);
                if (!motionHeld_) {
                    moves = true;
                    if (frames != nullptr) {
                        frames->append({QStringLiteral("tandra-rotation-clock"), clock});
                    }
                }
            }
            if (complete) {
                if (const QPixmap* hit = compositeCache().object(cacheKey)) {
                    document->addResource(QTextDocument::ImageResource,
                                          QUrl(QStringLiteral("tandra-emote:%1").arg(i)), *hit);
                    continue;
                }
            }
            picture = composeEmotePicture(key, nowMs);
            if (!picture.isNull() && complete) {
                compositeCache().insert(cacheKey, new QPixmap(QPixmap::fromImage(picture)),
                                        std::max<qsizetype>(1, picture.sizeInBytes() / 1024));
            }
        } else {
            bool animated = false;
            picture = emoteFrame(key, nowMs, &animated);
            if (animated) {
                moves = true;
                if (frames != nullptr) {
                    frames->append({key, frameIndex(key, nowMs, false)});
                }
            }
        }
        if (picture.isNull()) {
            picture = QImage(std::max(1, size), std::max(1, size), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            placeholder_ = true;
        }
        document->addResource(QTextDocument::ImageResource,
                              QUrl(QStringLiteral("tandra-emote:%1").arg(i)), picture);
    }
    return moves;
}

bool EmotePictures::takePlaceholderFlag() {
    const bool was = placeholder_;
    placeholder_ = false;
    return was;
}

}  // namespace tandra::chat
