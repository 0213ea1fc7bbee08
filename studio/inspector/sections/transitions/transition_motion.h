#pragma once
// How a moment of a layer transition looks on the sample card: the layer's visible amount at a
// share of the transition's length (direction, reverse and ease), a toss's flight and settle, and
// the shifts that carry a card in from an edge.

#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace tandra {

// The layer's visible amount for the share p of the transition (showing: the show direction).
double transitionProgress(const QJsonObject& transition, bool showing, double p);
// p (clamped to 0..1) along the ease; "back" overshoots 0..1 on purpose.
double easeValue(const QString& ease, bool showing, double p);

struct TossState {
    double travel = 0;
    double scale = 1;
    double rotation = 0;
    double opacity = 1;
};
// A toss at the share t: thrown in big and turned, landing at its place, then wobbling to rest.
TossState tossState(const QJsonObject& params, double spin, double t);

// The shift that puts `rect` just outside `frame` on that side.
QPointF offscreenOffset(const QRectF& frame, const QRectF& rect, const QString& side);
// `length` towards that side.
QPointF edgeOffset(const QString& side, double length);

}  // namespace tandra
