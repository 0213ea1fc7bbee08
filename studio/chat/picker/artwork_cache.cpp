#include "chat/picker/artwork_cache.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QSvgRenderer>

#include <cmath>

#include "theme/platform_marks.h"
#include "theme/theme_manager.h"

namespace tandra::chat {
namespace {

int roundedPixels(double value) {
    return static_cast<int>(std::lround(value));
}

QPixmap keepArtwork(const QString& key, const QPixmap& pixmap, int cost) {
    // QCache deletes what it cannot hold; the caller still gets its own copy.
    artworkCache().insert(key, new QPixmap(pixmap), cost);
    return pixmap;
}

QPixmap cachedArtwork(const QString& key) {
    const QPixmap* hit = artworkCache().object(key);
    return hit ? *hit : QPixmap();
}

}  // namespace

QCache<QString, QPixmap>& artworkCache() {
    static QCache<QString, QPixmap> cache(artworkCacheKiB);
    return cache;
}

int artworkCost(int width, int height) {
    return std::max<qint64>(1, qint64(width) * height * 4 / 1024);
}

QPixmap emoteImagePixmap(const ChatCoreEntries& core, const QString& url, int height, int maxWidth, qint64 timeMs,
                         bool* animated) {
    if (url.isEmpty() || core.emoteImageInfo == nullptr || core.emoteImageFrame == nullptr || height < 1 ||
        maxWidth < 1) {
        return {};
    }
    const QByteArray address = url.toUtf8();
    int32_t width = 0;
    int32_t tall = 0;
    int32_t frame = 0;
    int32_t moving = 0;
    if (core.emoteImageInfo(address.constData(), 0, timeMs, &width, &tall, &frame, &moving) == 0 || width <= 0 ||
        tall <= 0) {
        return {};
    }
    if (animated) {
        *animated = moving != 0;
    }
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(url).arg(frame).arg(height).arg(maxWidth);
    if (const QPixmap hit = cachedArtwork(key); !hit.isNull()) {
        return hit;
    }
    QImage rgba(width, tall, QImage::Format_RGBA8888);
    if (core.emoteImageFrame(address.constData(), timeMs, rgba.bits(), uint64_t(rgba.sizeInBytes())) == 0) {
        return {};
    }
    int w = std::max(1, roundedPixels(double(height) * width / tall));
    int h = height;
    if (w > maxWidth) {
        h = std::max(1, roundedPixels(double(maxWidth) * tall / width));
        w = maxWidth;
    }
    const QPixmap pixmap = QPixmap::fromImage(rgba.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return keepArtwork(key, pixmap, artworkCost(w, h));
}

QPixmap coverImagePixmap(const ChatCoreEntries& core, const QString& url, int side) {
    if (url.isEmpty() || core.emoteImageInfo == nullptr) {
        return {};
    }
    const QByteArray address = url.toUtf8();
    int32_t w = 0;
    int32_t h = 0;
    int32_t frame = 0;
    int32_t moving = 0;
    if (core.emoteImageInfo(address.constData(), 0, 0, &w, &h, &frame, &moving) == 0 || w <= 0 || h <= 0) {
        return {};
    }
    const double f = double(side) / std::min(w, h);
    return emoteImagePixmap(core, url, std::max(side, roundedPixels(h * f)), std::max(side, roundedPixels(w * f)), 0);
}

void requestEmoteImage(const ChatCoreEntries& core, const QString& url) {
    if (url.isEmpty() || core.emoteImageInfo == nullptr) {
        return;
    }
    core.emoteImageInfo(url.toUtf8().constData(), 1, 0, nullptr, nullptr, nullptr, nullptr);
}

QFont emojiFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Apple Color Emoji"), QStringLiteral("Segoe UI Emoji"),
                      QStringLiteral("Noto Color Emoji"), QStringLiteral("Twemoji")});
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

QPixmap glyphPixmap(const QString& text, int side) {
    side = std::max(1, side);
    const QString key = QStringLiteral("glyph|%1|%2").arg(text).arg(side);
    if (const QPixmap hit = cachedArtwork(key); !hit.isNull()) {
        return hit;
    }
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(emojiFont(roundedPixels(side * 0.82)));
        painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, text);
    }
    return keepArtwork(key, pixmap, artworkCost(side, side));
}

QPixmap serviceLogoPixmap(const QString& service, int side, QColor colour) {
    side = std::max(1, side);
    if (!colour.isValid()) {
        colour = ThemeManager::instance().color(QStringLiteral("color.text"));
    }
    const QString key = QStringLiteral("svc|%1|%2|%3").arg(service).arg(side).arg(colour.name());
    if (const QPixmap hit = cachedArtwork(key); !hit.isNull()) {
        return hit;
    }
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (service == QLatin1String("7tv")) {
            QFile file(emoteServiceMarkPath(service));
            if (file.open(QIODevice::ReadOnly)) {
                QByteArray svg = file.readAll();
                svg.replace(QByteArrayLiteral("fill=\"black\""),
                            QStringLiteral("fill=\"%1\"").arg(colour.name()).toLatin1());
                QSvgRenderer renderer(svg);
                renderer.render(&painter, QRectF(0, 0, side, side));
            }
        } else {
            const QImage picture(emoteServiceMarkPath(service));
            if (!picture.isNull()) {
                if (service == QLatin1String("ffz")) {
                    QPainterPath corners;
                    corners.addRoundedRect(QRectF(0, 0, side, side), 0.22 * side, 0.22 * side);
                    painter.setClipPath(corners);
                }
                painter.drawImage(QRectF(0, 0, side, side), picture);
            }
        }
    }
    return keepArtwork(key, pixmap, artworkCost(side, side));
}

QPixmap recolouredIconPixmap(const QString& name, int side, double ratio, const QColor& colour) {
    const QString key = QStringLiteral("tint|%1|%2|%3|%4")
                            .arg(name)
                            .arg(side)
                            .arg(ratio, 0, 'g')
                            .arg(colour.name(QColor::HexArgb));
    if (const QPixmap* hit = artworkCache().object(key)) {
        return *hit;
    }
    QPixmap pixmap = ThemeManager::instance().icon(name, false).pixmap(QSize(side, side), ratio, QIcon::Normal,
                                                                       QIcon::Off);
    if (!pixmap.isNull()) {
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), colour);
    }
    return keepArtwork(key, pixmap, artworkCost(pixmap.width(), pixmap.height()));
}

QPixmap platformMarkPixmap(const QString& key, int side) {
    side = std::max(1, side);
    const QString cacheKey = QStringLiteral("mark|%1|%2").arg(key).arg(side);
    if (const QPixmap hit = cachedArtwork(cacheKey); !hit.isNull()) {
        return hit;
    }
    const QImage picture(platformMarkPath(key));
    if (picture.isNull()) {
        return {};
    }
    const QPixmap pixmap =
        QPixmap::fromImage(picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return keepArtwork(cacheKey, pixmap, artworkCost(side, side));
}

void drawIconDescriptor(QPainter& painter, const ChatCoreEntries& core, const QJsonObject& descriptor,
                        const QRectF& rect, double side, const QColor& accent, double ratio, qint64 timeMs,
                        bool round) {
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const int pixels = roundedPixels(ratio * side);
    const QString kind = descriptor.value(QStringLiteral("t")).toString();
    const ThemeManager& theme = ThemeManager::instance();
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (kind == QLatin1String("mark")) {
        const QPixmap mark = platformMarkPixmap(descriptor.value(QStringLiteral("platform")).toString(), pixels);
        if (!mark.isNull()) {
            painter.drawPixmap(square, mark, QRectF(mark.rect()));
        }
    } else if (kind == QLatin1String("service")) {
        const QPixmap logo = serviceLogoPixmap(descriptor.value(QStringLiteral("service")).toString(), pixels, {});
        painter.drawPixmap(square, logo, QRectF(logo.rect()));
    } else if (kind == QLatin1String("image")) {
        const QString url = descriptor.value(QStringLiteral("url")).toString();
        requestEmoteImage(core, url);
        const QPixmap image = emoteImagePixmap(core, url, pixels, pixels, timeMs);
        if (round) {
            QPainterPath disc;
            disc.addEllipse(square);
            painter.setClipPath(disc);
            painter.fillPath(disc, theme.color(QStringLiteral("color.surface.raised")));
        }
        if (!image.isNull()) {
            const QSizeF shown = QSizeF(image.size()) / ratio;
            painter.drawPixmap(QRectF(square.center().x() - shown.width() / 2,
                                      square.center().y() - shown.height() / 2, shown.width(), shown.height()),
                               image, QRectF(image.rect()));
        }
    } else if (kind == QLatin1String("glyph")) {
        const QPixmap glyph = glyphPixmap(descriptor.value(QStringLiteral("text")).toString(), pixels);
        painter.drawPixmap(square, glyph, QRectF(glyph.rect()));
    } else if (kind == QLatin1String("symbol")) {
        const int logical = roundedPixels(side);
        const QPixmap symbol = theme.icon(descriptor.value(QStringLiteral("name")).toString(), false)
                                   .pixmap(QSize(logical, logical), ratio, QIcon::Normal, QIcon::Off);
        if (!symbol.isNull()) {
            painter.drawPixmap(square, symbol, QRectF(symbol.rect()));
        }
    } else {
        QColor wash = accent;
        wash.setAlpha(60);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(square);
        QFont font = painter.font();
        font.setPixelSize(std::max(8, roundedPixels(side / 2)));
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(theme.color(QStringLiteral("color.text")));
        painter.drawText(square, Qt::AlignCenter, descriptor.value(QStringLiteral("text")).toString());
    }
    painter.restore();
}

bool emoteMotionEnabled() {
    return QSettings().value(QStringLiteral("chat/emoteMotion"), true).toBool() &&
           qEnvironmentVariable("TANDRA_REDUCE_MOTION") != QLatin1String("1");
}

}  // namespace tandra::chat
