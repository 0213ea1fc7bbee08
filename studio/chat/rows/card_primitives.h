#pragma once
// What the chat's event cards and message frames are drawn with: CSS-like colours, colour lists
// and angle gradients, the pen of a coloured or gradient text line, rounded shapes, the card
// fonts, easing curves and the looping animation clock, text blocks, and pictures of the core's
// picture store.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLinearGradient>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <utility>

class QPainter;

namespace tandra::chat {

QColor parseCssColor(const QString& text);
int parseCssChannel(const QString& text);
// [r, g, b, a]; invalid with fewer than four or a channel outside 0-255.
QColor colorFromArray(const QJsonValue& value);
QList<QColor> readColorList(const QJsonArray& array, bool asText);
void setEvenStops(QGradient& gradient, const QList<QColor>& colours);
// CSS angles: 0 points up, turning clockwise.
QLinearGradient angleGradient(const QRectF& rect, double degrees, const QList<QColor>& colours);
// {"type": "gradient", "colors"} or {"value"}: the pen for text spanning x0 to x1.
QPen textPen(const QJsonObject& spec, double x0, double x1);
QPainterPath roundedPath(const QRectF& rect, double radius);
QString cardFontFamily(const QString& family);
QFont cardFont(const QString& family, double px, int weight, bool italic);
double cubicBezierEase(double x1, double y1, double x2, double y2, double t);
enum class Ease { Standard, InOut, Accelerate, Decelerate };
double ease(Ease curve, double t);
double pingPong(double phase, Ease curve);
double cardLoopPhase(qint64 clockMs, double periodMs);
QRectF centredSquare(const QRectF& box, double side);
void drawImageFitted(QPainter* painter, const QImage& image, const QRectF& box);
// Half away from zero.
int roundAway(double value);

// Lays the text out line by line (alignment 1 left, 2 right, 4 centre) and, with a painter,
// draws it in the painter's pen; the block's height, the widest line in `widest`.
double layoutCardText(QPainter* painter, const QString& text, const QFont& font, double lineHeight,
                      const QPointF& origin, double width, int alignment, bool wrap, double* widest = nullptr);
// (line 1, line 2) pixel sizes of a size name.
std::pair<int, int> textSizePair(const QString& name);
QColor hueTintColor(const QString& colour);
QString eventAuthorName(const QJsonObject& event);

// A picture of the core's store at a clock time; null while it is not there.
using CardPictures = std::function<QImage(const QString& source, qint64 clockMs)>;

}  // namespace tandra::chat
