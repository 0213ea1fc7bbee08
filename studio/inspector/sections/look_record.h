#pragma once
// A layer's look as the corners and border section reads and edits it: the derived values it
// shows and the edit each control makes, as pure functions of look records.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>

namespace tandra::look {

// {"r", "g", "b", "a"}: the channels in single precision, widened; "a" always 1.
QJsonObject colorJson(const QColor& color);
// Opaque, a missing channel 0.
QColor colorFromJson(const QJsonValue& value);
// Four-entry "radii", else four copies of "radius".
std::array<double, 4> radiiOf(const QJsonObject& look);
bool hasFourRadii(const QJsonObject& look);
// "square", "rounded", "circle" or "pill": a rounded look with no positive radius is square.
QString shapeKey(const QJsonObject& look);
// Rounded with no positive radius and no border: sent as null.
bool isPlain(const QJsonObject& look);
// The border "Add border" gives a layer when there is none to copy.
QJsonObject newBorder();
// The border a chosen gradient starts from on a layer without one.
QJsonObject gradientBorder();

// The edits of the corners and border controls; each returns the edited look or border.
QJsonObject withShape(QJsonObject look, const QString& shape);
QJsonObject withRadius(QJsonObject look, int radius);
QJsonObject withCorner(QJsonObject look, int corner, int radius);
QJsonObject withLinkedCorners(QJsonObject look, bool linked);
// On: a look without a border takes `border`; off: the border goes.
QJsonObject withBorderOn(QJsonObject look, bool on, const QJsonObject& border);
QJsonObject withWidth(QJsonObject border, int width);
QJsonObject withAlign(QJsonObject border, const QString& align);
// At most eight colours: a ninth changes nothing.
QJsonObject withAddedColor(QJsonObject border, const QColor& color);
// Only a bordered look with more than `index` colours changes.
QJsonObject withChangedColor(QJsonObject look, int index, const QColor& color);
// Only a bordered look with more than one and more than `index` colours changes.
QJsonObject withoutColor(QJsonObject look, int index);
QJsonObject withGradient(QJsonObject look, const QList<QColor>& colors);
// Shape, radius, radii and border as the preset has them (missing ones removed).
QJsonObject withPreset(QJsonObject look, const QJsonObject& preset);

// The batch label: the label itself for one layer, "%1 (%n layers)" for more.
QString batchLabel(const QString& label, int layers);
// The "set_item_look" command carrying the layer's whole new look (null for a plain one).
QJsonObject lookCommand(const QString& itemId, const QJsonObject& look);

}  // namespace tandra::look
