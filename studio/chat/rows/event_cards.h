#pragma once
// Redemptions drawn as cards: the built-in arrival cards (first and second to the stream) and the
// designs a reward carries ("meta" "cardDesign" version 2: border, icon, two styled lines,
// background and texture), measured and painted at the chat's scale.

#include <QJsonObject>
#include <QRectF>

#include "chat/rows/card_primitives.h"

class QPainter;

namespace tandra::chat {

// The card's height for that width; 0 when the event is no card.
int cardHeight(const QJsonObject& event, int width, double scale);
// Paints the card into the rectangle's width from its top; true while something on it moves.
bool paintCard(QPainter* painter, const QRectF& rect, const QJsonObject& event, double scale, qint64 clockMs,
               const CardPictures& pictures);
// Measures (no painter) or paints; the height, rounded up.
double paintDesignCard(QPainter* painter, const QRectF& rect, const QJsonObject& event, const QJsonObject& design,
                       double scale, qint64 clockMs, const CardPictures& pictures, bool* animating);
double paintArrivalCard(QPainter* painter, const QRectF& rect, const QJsonObject& event, bool isFirst, double scale);
// "star" ★, "heart" ♥ ...; any other name as it is.
QString iconGlyph(const QString& name);

}  // namespace tandra::chat
