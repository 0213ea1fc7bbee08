#pragma once
// The simple design a redemption may carry for its card (background colours, outline, text
// colour, icon), and where a card row's text sits.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>

namespace tandra::chat {

struct CardDesign {
    bool valid = false;
    QList<QColor> colors;
    double angle = 135;
    QColor borderColor;
    int borderWidth = 0;
    QColor textColor;
    QString iconUrl;
    QString emoji;
};

CardDesign readCardDesign(const QJsonObject& event);
// The design the painter honours: a redemption's own, the empty one for every other kind.
CardDesign paintedCardDesign(const QJsonObject& event);
// How much narrower than its row a card's text is laid out.
int cardTextInset(const QJsonObject& event);
// The card of a row and the area its text is drawn in.
QRect cardRect(const QRect& row);
QRect cardTextArea(const QRect& row, const CardDesign& design);
// The gradient line of a CSS angle over a rectangle: start and end points.
std::pair<QPointF, QPointF> gradientLine(const QRectF& rect, double degrees);

}  // namespace tandra::chat
