#pragma once
// "--snap-border <folder>": a backdrop, a 400 x 300 layer "Bordered" and a 300 x 300 layer
// "Neighbor", both with a 10 px border outside, are added and snapping is set to the scene and
// the other layers at 6 px; 1200 ms in "Bordered" is dragged into the canvas corners with its
// border outside, centred and inside, near a grid line, against "Neighbor", resized toward the
// canvas middle and fitted to the canvas with each border. After each step one "snap-border:"
// line compares where the box ended with the exact canvas position its border's outer edge puts
// it at; pictures of the preview (each with a four-times enlarged detail) go into the folder.
// The snapping settings are put back; 0 when every check held, 8 when one did not, 4 without a
// preview or the layer.

#include <QJsonObject>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// The look of a plain rectangle with a still gold border of that width; "align" is written only
// when it is not "outside".
QJsonObject snapBorderLook(double width, const QString& align);
// How far the look's border reaches beyond the box, in canvas pixels: its width outside, half of
// it centred, nothing inside or without a border.
double snapBorderReach(const QJsonObject& look);
// The four-cornered outline (top-left, top-right, bottom-right, bottom-left) grown outwards along
// its own sides by `by`; anything else as it was.
QPolygonF grownOutline(const QPolygonF& outline, double by);

// The position check's line: "snap-border: <label> -> box at x , y canvas px, want x , y" and
// "| held" when the two points are less than a millionth of a pixel apart, else "| FAILED"
// (which clears `pass`).
QString snapCheckLine(bool& pass, const QString& label, QPointF at, QPointF want);
// The detail a zoom picture enlarges: 120 x 90 pixels (times the picture's pixel ratio) around
// `centre`, on whole pixels, cut to the picture.
QRect snapZoomRect(const QRect& picture, QPointF centre, double ratio);

HookRow snapBorderHook();

}  // namespace tandra::selftest
