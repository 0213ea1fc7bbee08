#pragma once
// The marks drag reordering draws: the grip's dots, the bar where a row will land and the open
// slot a dragged row leaves room in. Each leaves the painter as it found it.

#include <QColor>
#include <QRectF>

class QPainter;

namespace tandra {

// Two columns of three dots when the rectangle is at least as tall as wide, else three of two.
void drawGripDots(QPainter& painter, const QRectF& rect, const QColor& colour);
// A 2 px bar along the rectangle's middle line (across it when not horizontal), a dot at each end.
void drawDropBar(QPainter& painter, const QRectF& rect, bool horizontal, const QColor& colour);
// A faint dashed box with the drop bar inside; nothing for a rectangle under 2 px either way.
void drawDropSlot(QPainter& painter, const QRectF& rect, bool horizontal, const QColor& colour);

}  // namespace tandra
