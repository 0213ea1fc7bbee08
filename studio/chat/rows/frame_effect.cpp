#include "chat/rows/frame_effect.h"

#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "chat/chat_events.h"
#include "chat/rows/frame_glow.h"

namespace tandra::chat {

namespace {

QColor rgba(const QJsonValue& value) {
    const QJsonArray c = value.toArray();
    if (c.size() < 3) {
        return {};
    }
    return QColor(c.at(0).toInt(), c.at(1).toInt(), c.at(2).toInt(), c.size() > 3 ? c.at(3).toInt(255) : 255);
}

void evenStops(QGradient& gradient, const QJsonArray& stops) {
    if (stops.isEmpty()) {
        gradient.setColorAt(0, QColor(255, 255, 255, 160));
        gradient.setColorAt(1, QColor(255, 255, 255, 160));
        return;
    }
    for (int i = 0; i < stops.size(); ++i) {
        gradient.setColorAt(stops.size() == 1 ? 0.0 : double(i) / (stops.size() - 1), rgba(stops.at(i)));
    }
}

double loopPhase(qint64 elapsed, double periodMs) {
    if (periodMs <= 0) {
        return 0;
    }
    return std::fmod(double(std::max<qint64>(0, elapsed)), periodMs) / periodMs;
}

double inOut(double x) {
    return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2;
}

}  // namespace

QJsonObject dockEffect(const QJsonObject& event) {
    return event.value(QStringLiteral("meta"))
        .toObject()
        .value(QStringLiteral("effect"))
        .toObject()
        .value(QStringLiteral("dock"))
        .toObject();
}

int giantEmoteMode(const QJsonObject& effect) {
    const QString giant = jsonText(effect, QStringLiteral("giant"));
    return giant == QLatin1String("first2") ? 1 : giant == QLatin1String("last") ? 2 : 0;
}

bool isFrameEffect(const QJsonObject& effect) {
    const QString kind = jsonText(effect, QStringLiteral("kind"));
    return kind == QLatin1String("frame") || kind == QLatin1String("galaxy");
}

QMarginsF frameEffectInsets(const QJsonObject& effect, double scale) {
    if (!isFrameEffect(effect)) {
        return {};
    }
    const double pad = effect.value(QStringLiteral("pad")).toDouble(2);
    const double side = 10 * scale + pad * scale;
    const double top = 6 * scale + pad * scale;
    return {side, top, side, top};
}

int frameEffectExtent(const QJsonObject& effect, double scale) {
    return isFrameEffect(effect) ? int(std::ceil(6 * scale)) : 0;
}

bool paintFrameEffect(QPainter* painter, const QRectF& rect, const QJsonObject& effect,
                      double scale, qint64 elapsedMs) {
    if (!isFrameEffect(effect)) {
        return false;
    }
    const bool galaxy = jsonText(effect, QStringLiteral("kind")) == QLatin1String("galaxy");
    const double radius = effect.value(QStringLiteral("radius")).toDouble(8) * scale;
    const double ring = effect.value(QStringLiteral("pad")).toDouble(2) * scale;
    const QJsonObject flow = effect.value(QStringLiteral("flow")).toObject();
    const double period = flow.value(QStringLiteral("ms")).toDouble(0);
    double l = loopPhase(elapsedMs, period);
    if (flow.value(QStringLiteral("alternate")).toBool()) {
        l = inOut(l < 0.5 ? l * 2 : 2 - l * 2);
    }
    const double tile = flow.value(QStringLiteral("tile")).toDouble(1);
    const double shift = l * tile * (1 - tile);
    QLinearGradient gradient(rect.left() + rect.width() * shift, 0,
                             rect.left() + rect.width() * shift + rect.width() * std::max(0.01, tile), 0);
    evenStops(gradient, effect.value(QStringLiteral("stops")).toArray());
    gradient.setSpread(QGradient::RepeatSpread);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintFrameGlow(painter, rect, effect, scale, elapsedMs, [&](double left, double width, const QJsonArray& stops) {
        QLinearGradient over(left + width * shift, 0, left + width * shift + width * std::max(0.01, tile), 0);
        evenStops(over, stops);
        over.setSpread(QGradient::RepeatSpread);
        return QBrush(over);
    });
    QPainterPath outer;
    outer.addRoundedRect(rect, radius, radius);
    painter->fillPath(outer, gradient);
    const QRectF inner = rect.adjusted(ring, ring, -ring, -ring);
    QPainterPath panel;
    panel.addRoundedRect(inner, std::max(0.0, radius - ring), std::max(0.0, radius - ring));
    if (galaxy) {
        const auto [from, to] = std::pair{inner.topLeft(), inner.bottomRight()};
        QLinearGradient wash(from, to);
        evenStops(wash, effect.value(QStringLiteral("background")).toArray());
        painter->fillPath(panel, wash);
        const QJsonObject stars = effect.value(QStringLiteral("stars")).toObject();
        if (!stars.isEmpty()) {
            struct Star {
                double x, y, size;
                QColor colour;
            };
            const Star blobs[] = {{0.2, 0.3, 1.0, QColor(255, 255, 255, 204)},
                                  {0.4, 0.7, 1.0, QColor(255, 255, 255, 153)},
                                  {0.7, 0.2, 1.5, QColor(255, 255, 255, 179)},
                                  {0.9, 0.6, 1.0, QColor(255, 255, 255, 128)},
                                  {0.15, 0.8, 1.0, QColor(255, 255, 255, 153)},
                                  {0.55, 0.45, 1.5, rgba(stars.value(QStringLiteral("accent")))},
                                  {0.8, 0.85, 1.0, QColor(255, 255, 255, 128)}};
            painter->setPen(Qt::NoPen);
            for (const Star& star : blobs) {
                painter->setBrush(star.colour.isValid() ? star.colour : QColor(255, 255, 255, 153));
                painter->drawEllipse(QPointF(inner.left() + inner.width() * star.x,
                                             inner.top() + inner.height() * star.y),
                                     star.size * scale, star.size * scale);
            }
        }
    } else {
        const QColor fill = rgba(effect.value(QStringLiteral("inner")));
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillPath(panel, fill.isValid() ? fill : QColor(20, 20, 24, 235));
    }
    painter->restore();
    // A pulsing halo moves even where the ring stands still.
    return period > 0 || !effect.value(QStringLiteral("halo")).toObject().isEmpty();
}

}  // namespace tandra::chat
