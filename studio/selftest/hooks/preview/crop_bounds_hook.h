#pragma once
// "--crop-bounds" with "--snapshot <path>": a backdrop and an 800 x 200 colour layer "Cropped",
// turned 15 degrees, skewed 10 and cropped to a 300 px square bounds box, are added; 1200 ms in
// the checks measure that the preview's outline is the box, that a click in the box picks the
// layer and one on the cropped-away part the backdrop, that a Shift-drag of a corner resizes the
// box alone, that snapping pulls the straightened box onto the canvas edge and that "Center"
// centres it: one "crop-bounds:" line each; 0 when all held, 8 when one did not, 4 without a
// preview or the layer.

#include <QJsonObject>
#include <QPolygonF>

#include "selftest/registry.h"

namespace tandra::selftest {

// The bounds box of a transform as four canvas points (its top-left, top-right, bottom-right and
// bottom-left before turning): the anchor at "pos", skewed, then turned; the scale plays no part.
QPolygonF boundsBoxPolygon(const QJsonObject& transform);

HookRow cropBoundsHook();

}  // namespace tandra::selftest
