#pragma once
// "--offcanvas-layer" (with "--offcanvas-overlay <picture>,<folder>"): a game capture "Game" and a
// picture "Plain" are added, then each is placed, widened and dragged past the canvas's edges from
// the Inspector and on the preview (free moves, the edge snap and Control holding it off, edge and
// corner drags), one "offcanvas: ok   ..." or "offcanvas: FAIL ..." line per measure; then a
// 2560 x 1080 stand-in picture fitted to the canvas is pictured before and after its edges were
// dragged past the canvas, and its rows 40 and 1040 sampled. Last line "offcanvas: ALL OK" (0) or
// "offcanvas: FAILED" (8); 4 without a preview.

#include <QColor>
#include <QPointF>
#include <QString>

#include <utility>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

// A check line's text: "offcanvas: ok   <text>" after a pass, "offcanvas: FAIL <text>" after a failure.
QString offcanvasCheckLine(bool passed, const QString& text);
// A number as the lines write it: the shortest form that reads back to the same double.
QString offcanvasNumber(double value);
// The overlay option's two parts (picture, folder); both empty unless it splits at "," into exactly two.
std::pair<QString, QString> offcanvasOverlay(const QString& value);
// The stand-in test picture's pixel at (x, y) of its 2560 x 1080.
QRgb standInPixel(int x, int y);

// The press, twelve moves and the release of a left-button drag sent straight to the widget, then
// the pending events served once.
void dragInPreview(QWidget* preview, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers);

HookRow offcanvasLayerHook();

}  // namespace tandra::selftest
