#include "chat/rows/frame_glow.h"

#include <QHash>
#include <QJsonArray>
#include <QPainter>

#include <cmath>
#include <vector>

#include "chat/rows/card_primitives.h"

namespace tandra::chat {
namespace {

void boxPass(const float* from, float* to, int width, int height, int r, bool rows) {
    const int lines = rows ? height : width;
    const int length = rows ? width : height;
    const auto at = [&](int line, int i) { return rows ? line * width + i : i * width + line; };
    const float scale = 1.0f / float(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        float sum = 0;
        for (int i = 0; i <= std::min(r, length - 1); ++i) {
            sum += from[at(line, i)];
        }
        for (int i = 0; i < length; ++i) {
            to[at(line, i)] = sum * scale;
            if (i + r + 1 < length) {
                sum += from[at(line, i + r + 1)];
            }
            if (i - r >= 0) {
                sum -= from[at(line, i - r)];
            }
        }
    }
}

}  // namespace

void boxBlurGauss(float* plane, int width, int height, double sigma) {
    if (sigma < 0.3 || width <= 0 || height <= 0) {
        return;
    }
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0) {
        --wl;
    }
    const int wu = wl + 2;
    const int m = int(std::round((12 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9) / (-4.0 * wl - 4)));
    std::vector<float> scratch(size_t(width) * size_t(height));
    for (int k = 0; k < 3; ++k) {
        const int r = ((k < m ? wl : wu) - 1) / 2;
        boxPass(plane, scratch.data(), width, height, r, true);
        boxPass(scratch.data(), plane, width, height, r, false);
    }
}

QImage roundedShadowMask(const QSizeF& size, double radius, double sigma, int padding) {
    static QHash<QString, QImage> cache;
    const int width = roundAway(size.width());
    const int height = roundAway(size.height());
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(width)
                            .arg(height)
                            .arg(radius, 0, 'f', 1)
                            .arg(sigma, 0, 'f', 1)
                            .arg(padding);
    if (auto found = cache.constFind(key); found != cache.constEnd()) {
        return *found;
    }
    const int w = std::max(1, width + 2 * padding);
    const int h = std::max(1, height + 2 * padding);
    QImage shape(w, h, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedPath(QRectF(padding, padding, size.width(), size.height()), radius), Qt::white);
    }
    std::vector<float> plane(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            plane[size_t(y) * w + x] = float(qAlpha(line[x])) / 255.0f;
        }
    }
    boxBlurGauss(plane.data(), w, h, sigma);
    QImage mask(w, h, QImage::Format_Alpha8);
    for (int y = 0; y < h; ++y) {
        uchar* line = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            line[x] = uchar(std::clamp(roundAway(plane[size_t(y) * w + x] * 255.0), 0, 255));
        }
    }
    if (cache.size() > 64) {
        cache.clear();
    }
    cache.insert(key, mask);
    return mask;
}

void drawMaskedBrush(QPainter* painter, const QImage& mask, const QPointF& origin, const QBrush& brush, double opacity) {
    QImage layer(mask.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter paint(&layer);
        QBrush shifted = brush;
        shifted.setTransform(brush.transform() * QTransform::fromTranslate(-origin.x(), -origin.y()));
        paint.fillRect(layer.rect(), shifted);
        paint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        paint.drawImage(0, 0, mask);
    }
    painter->save();
    painter->setOpacity(painter->opacity() * opacity);
    painter->drawImage(origin, layer);
    painter->restore();
}

void paintFrameGlow(QPainter* painter, const QRectF& rect, const QJsonObject& effect, double s, qint64 elapsedMs,
                    const std::function<QBrush(double, double, const QJsonArray&)>& flowing) {
    const QJsonObject halo = effect.value(QStringLiteral("halo")).toObject();
    if (!halo.isEmpty()) {
        const QJsonArray blur = halo.value(QStringLiteral("blur")).toArray();
        const QJsonArray opacity = halo.value(QStringLiteral("opacity")).toArray();
        const double w = pingPong(cardLoopPhase(elapsedMs, halo.value(QStringLiteral("pulse_ms")).toDouble(2000)), Ease::InOut);
        const double o0 = opacity.at(0).toDouble();
        const double o1 = opacity.at(1).toDouble();
        const double spread = halo.value(QStringLiteral("spread")).toDouble(0) * s;
        const QRectF area = rect.adjusted(-spread, -spread, spread, spread);
        const double b0 = blur.at(0).toDouble();
        const double b1 = blur.at(1).toDouble();
        const int padding = int(std::ceil(2.5 * b1 * s));
        const double radius = halo.value(QStringLiteral("radius")).toDouble(0) * s;
        const QImage a = roundedShadowMask(area.size(), radius, b0 * s, padding);
        const QImage b = roundedShadowMask(area.size(), radius, b1 * s, padding);
        QImage blend(a.size(), QImage::Format_Alpha8);
        for (int y = 0; y < blend.height(); ++y) {
            const uchar* la = a.constScanLine(y);
            const uchar* lb = b.constScanLine(y);
            uchar* out = blend.scanLine(y);
            for (int x = 0; x < blend.width(); ++x) {
                out[x] = uchar(std::clamp(int((double(lb[x]) - la[x]) * w + la[x] + 0.5), 0, 255));
            }
        }
        const QJsonArray stops = halo.value(QStringLiteral("stops")).toArray();
        if (stops.size() >= 2) {
            drawMaskedBrush(painter, blend, area.topLeft() - QPointF(padding, padding),
                            flowing(area.left(), area.width(), stops), o0 + (o1 - o0) * w);
        } else if (stops.size() == 1) {
            drawMaskedBrush(painter, blend, area.topLeft() - QPointF(padding, padding), QBrush(colorFromArray(stops[0])),
                            o0 + (o1 - o0) * w);
        }
    }
    const QJsonArray shadows = effect.value(QStringLiteral("shadows")).toArray();
    const double d = effect.value(QStringLiteral("radius")).toDouble(8) * s;
    for (qsizetype i = shadows.size() - 1; i >= 0; --i) {
        const QJsonObject shadow = shadows[i].toObject();
        const double sigma = shadow.value(QStringLiteral("blur")).toDouble() * 0.5 * s;
        const int padding = int(std::ceil(2.5 * sigma));
        const QImage mask = roundedShadowMask(rect.size(), d, sigma, padding);
        drawMaskedBrush(painter, mask, rect.topLeft() - QPointF(padding, padding),
                        QBrush(colorFromArray(shadow.value(QStringLiteral("color")))), 1);
    }
}

}  // namespace tandra::chat
