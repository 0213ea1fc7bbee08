#pragma once
// A message's dock effect ("meta" "effect" "dock"): enlarged emotes, or a rounded flowing
// gradient frame ("frame", "galaxy") that the row is drawn inside.

#include <QJsonObject>
#include <QMarginsF>
#include <QRectF>

class QPainter;

namespace tandra::chat {

QJsonObject dockEffect(const QJsonObject& event);
// 0 none, 1 the first two emotes, 2 the last one.
int giantEmoteMode(const QJsonObject& effect);
bool isFrameEffect(const QJsonObject& effect);
QMarginsF frameEffectInsets(const QJsonObject& effect, double scale);
int frameEffectExtent(const QJsonObject& effect, double scale);
// Paints the frame into the rectangle; true when it moves (a flowing ring).
bool paintFrameEffect(QPainter* painter, const QRectF& rect, const QJsonObject& effect,
                      double scale, qint64 elapsedMs);

}  // namespace tandra::chat
