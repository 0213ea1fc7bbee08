// How the swatch draws its card at one moment of each kind of transition.

#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "inspector/sections/transitions/transition_motion.h"
#include "inspector/sections/transitions/transition_swatch.h"

namespace tandra {

namespace {

// A turn of `degrees` about the X or the Y axis through `centre`, seen in perspective from
// `distance` in front of the picture plane.
QTransform perspectiveTurn(QPointF centre, double degrees, bool aboutX, double distance) {
    const double a = degrees * std::numbers::pi / 180.0;
    QTransform turn;
    if (aboutX) {
        turn = QTransform(1, 0, 0, 0, std::cos(a), -std::sin(a) / distance, 0, 0, 1);
    } else {
        turn = QTransform(std::cos(a), 0, -std::sin(a) / distance, 0, 1, 0, 0, 0, 1);
    }
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * turn *
           QTransform::fromTranslate(centre.x(), centre.y());
}

// Scaled by `scale` and turned by `degrees` about `centre`, then moved by `shift`.
QTransform aboutCentre(QPointF centre, double scale, double degrees, QPointF shift = {}) {
    QTransform t;
    t.translate(shift.x(), shift.y());
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    t.scale(scale, scale);
    t.translate(-centre.x(), -centre.y());
    return t;
}

// The sample rect with the edge opposite `side` pulled in, so `shown` of it is left.
QRectF wipeClip(const QRectF& r, const QString& side, double shown) {
    QRectF clip = r;
    if (side == QLatin1String("right")) {
        clip.setLeft(r.right() - r.width() * shown);
    } else if (side == QLatin1String("top")) {
        clip.setBottom(r.top() + r.height() * shown);
    } else if (side == QLatin1String("bottom")) {
        clip.setTop(r.bottom() - r.height() * shown);
    } else {
        clip.setRight(r.left() + r.width() * shown);
    }
    return clip;
}

}  // namespace

void TransitionSwatch::drawTransition(QPainter& painter, const QRectF& frame,
                                      const QRectF& sample, const QJsonObject& record, double x,
                                      int phase) const {
    const double shown = std::clamp(x, 0.0, 1.0);
    const double unshown = 1 - x;  // not clamped: an overshoot carries the card past its place
    const QString effect = record.value("effect").toString();
    if (effect == QLatin1String("pack")) {
        const bool reverse = record.value("reverse").toBool(false);
        const double v = (phase == 0) != reverse ? shown : 1 - shown;
        const QList<QImage>& frames = frames_.at(phase);
        if (frames.size() == 24) {
            const int at = std::clamp(static_cast<int>(std::lround(v * 23)), 0, 23);
            painter.drawImage(sample, frames.at(at));
        } else {
            painter.save();
            painter.setOpacity(shown);
            painter.drawImage(sample, sampleCard(sample.size()));
            painter.restore();
        }
        return;
    }
    const QJsonObject params = record.value("params").toObject();
    const QString side = effect == QLatin1String("toss")
                             ? sides_.at(phase)
                             : record.value("edge").toString(QStringLiteral("left"));
    QImage card = sampleCard(sample.size());
    const double height = frame.height();
    painter.save();
    QRectF target = sample;
    double opacity = 1;
    if (effect == QLatin1String("fade")) {
        opacity = shown;
    } else if (effect == QLatin1String("slide")) {
        const QPointF offset = params.contains("distance")
                                   ? edgeOffset(side, params.value("distance").toDouble() * height)
                                   : offscreenOffset(frame, sample, side);
        target.translate(unshown * offset);
    } else if (effect == QLatin1String("move")) {
        target.translate(
            edgeOffset(side, params.value("distance").toDouble(0.08) * height * unshown));
        opacity = shown;
    } else if (effect == QLatin1String("zoom")) {
        const double from = std::max(params.value("scale").toDouble(0), 0.0);
        const double k = std::max((1 - from) * x + from, 0.0);
        target = QRectF(0, 0, sample.width() * k, sample.height() * k);
        target.moveCenter(sample.center());
    } else if (effect == QLatin1String("wipe") || effect == QLatin1String("roll")) {
        painter.setClipRect(wipeClip(sample, side, shown), Qt::IntersectClip);
        painter.drawImage(sample, card);
        painter.restore();
        if (effect == QLatin1String("roll")) {
            drawCurl(painter, sample, card, side, shown,
                     std::clamp(params.value("curl").toDouble(0.4), 0.0, 1.0));
        }
        return;
    } else if (effect == QLatin1String("blur")) {
        const double r = params.value("blur").toDouble(0.035) * height * (1 - shown) + 1;
        if (r > 1.01) {
            const QSize full = card.size();
            const double dpr = card.devicePixelRatio();
            card = card.scaled(std::max(1, static_cast<int>(std::lround(full.width() / r))),
                               std::max(1, static_cast<int>(std::lround(full.height() / r))),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            card.setDevicePixelRatio(dpr);
        }
        opacity = shown;
    } else if (effect == QLatin1String("flip")) {
        const bool vertical = side == QLatin1String("top") || side == QLatin1String("bottom");
        const double sign =
            side == QLatin1String("right") || side == QLatin1String("bottom") ? -1 : 1;
        const double angle = unshown * 90 * sign * (vertical ? -1 : 1);
        painter.setTransform(perspectiveTurn(sample.center(), angle, vertical, 512), true);
    } else if (effect == QLatin1String("toss")) {
        const double spin = spins_.at(phase);
        const TossState now = tossState(params, spin, x);
        const TossState start = tossState(params, spin, 0);
        const QRectF thrown =
            aboutCentre(sample.center(), start.scale, start.rotation).mapRect(sample);
        const QPointF offset = params.contains("distance")
                                   ? edgeOffset(side, params.value("distance").toDouble() * height)
                                   : offscreenOffset(frame, thrown, side);
        painter.setTransform(
            aboutCentre(sample.center(), now.scale, now.rotation, now.travel * offset), true);
        opacity = now.opacity;
    }
    painter.setOpacity(opacity);
    if (target.width() > 0.5 && target.height() > 0.5) {
        painter.drawImage(target, card);
    }
    painter.restore();
}

void TransitionSwatch::drawCurl(QPainter& painter, const QRectF& sample, const QImage& card,
                                const QString& side, double shown, double curl) const {
    const double depth = std::sqrt(std::max(1 - shown, 0.0)) * (curl * 0.17 + 0.03);
    if (depth <= 0.0001) {
        return;
    }
    const bool horizontal = side == QLatin1String("left") || side == QLatin1String("right");
    const double extent = horizontal ? sample.width() : sample.height();
    const double g = extent * shown;
    const double t = extent * depth;
    const double w = sample.width();
    const double h = sample.height();
    QRectF band;
    QRectF source;
    if (side == QLatin1String("top")) {
        band = {sample.left(), sample.top() + g, w, t};
        source = {0, g, w, 1.8 * t};
    } else if (side == QLatin1String("bottom")) {
        band = {sample.left(), sample.bottom() - g - t, w, t};
        source = {0, h - g - 1.8 * t, w, 1.8 * t};
    } else if (side == QLatin1String("left")) {
        band = {sample.left() + g, sample.top(), t, h};
        source = {g, 0, 1.8 * t, h};
    } else {
        band = {sample.right() - g - t, sample.top(), t, h};
        source = {w - g - 1.8 * t, 0, 1.8 * t, h};
    }
    band = band.intersected(sample);
    source = source.intersected(QRectF(0, 0, w, h));
    if (band.isEmpty() || source.isEmpty()) {
        return;
    }
    const double dpr = card.devicePixelRatio();
    const QRectF pixels(source.x() * dpr, source.y() * dpr, source.width() * dpr,
                        source.height() * dpr);
    painter.drawImage(band, card, pixels);
    QLinearGradient shade = horizontal ? QLinearGradient(band.left(), 0, band.right(), 0)
                                       : QLinearGradient(0, band.top(), 0, band.bottom());
    const bool lightFirst = side == QLatin1String("top") || side == QLatin1String("left");
    shade.setColorAt(lightFirst ? 0 : 1, QColor(0, 0, 0, 40));
    shade.setColorAt(0.5, QColor(255, 255, 255, static_cast<int>(curl * 50 + 40)));
    shade.setColorAt(lightFirst ? 1 : 0, QColor(0, 0, 0, 130));
    painter.fillRect(band, shade);
}

}  // namespace tandra
