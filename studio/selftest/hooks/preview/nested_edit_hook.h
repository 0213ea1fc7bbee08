#pragma once
// "--nested-edit" with "--snapshot <path>": 2500 ms in, the layer "Inner" inside a nested scene
// (which the collection must hold: its box (100, 100)-(500, 300) in the nested scene, the scene
// layer turning it a quarter and halving it onto canvas pixel (1500 - y/2, 150 + x/2)) is
// selected; its outline is measured against where the nesting puts it, a Control-drag of 40
// preview pixels must move it by the matching distance in the nested scene, undo must put it
// back, Esc must back out to the scene layer and Alt+click go in again. Lines "nested-edit: ...";
// 0 when all held, 8 when one did not, 3 without the picture, 4 without the layer.

#include <QPointF>
#include <QRectF>

#include "selftest/registry.h"

namespace tandra::selftest {

// Where the nesting puts a point of the nested scene (in its pixels) on the canvas, in pixels.
QPointF nestedCanvasPoint(double first, double second);
// The largest distance between the matching edges of the two rectangles.
double edgeMiss(const QRectF& want, const QRectF& got);

HookRow nestedEditHook();

}  // namespace tandra::selftest
