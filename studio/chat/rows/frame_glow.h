#pragma once
// The soft light around a framed message: a halo that pulses between two blurs and opacities, and
// shadows, drawn through blurred rounded alpha masks that are made once per size and kept.

#include <QBrush>
#include <QImage>
#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

namespace tandra::chat {

QImage roundedShadowMask(const QSizeF& size, double radius, double sigma, int padding);
// Three box blurs standing in for a Gaussian of that sigma; outside the plane counts as 0.
void boxBlurGauss(float* plane, int width, int height, double sigma);
void drawMaskedBrush(QPainter* painter, const QImage& mask, const QPointF& origin, const QBrush& brush, double opacity);
// The halo and the shadows of a frame effect; `flowing` gives the flowing gradient over a span
// (left, width) with those stops.
void paintFrameGlow(QPainter* painter, const QRectF& rect, const QJsonObject& effect, double scale, qint64 elapsedMs,
                    const std::function<QBrush(double left, double width, const QJsonArray& stops)>& flowing);

}  // namespace tandra::chat
