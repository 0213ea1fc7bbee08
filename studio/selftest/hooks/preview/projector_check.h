#pragma once
// "--projectors <folder>": projectors end to end on the real window, on a desktop of two monitors
// named "HDMI-1" (1920 x 1080) and "DP-2" (1280 x 1024, to its right): the layer and preview menus
// offer one projector per monitor (a colour layer none); a program projector full screen on DP-2
// covers it, letterboxed, and follows the program; a scene projector shows its scene off air; a
// source projector ("card.mp4" in the folder, a 4:3 video green in the middle) its own shape;
// projectors close with their scene or source, with Escape or a double-click when full screen
// (not windowed) and with the main window, and never keep the program running. One line per
// verification, "projectors: ok    <label>" or "projectors: FAIL  <label>", three pictures in the
// folder; "projectors: ok" and 0 when all held, else 1.

#include <QColor>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// One verification's line.
QString projectorLine(bool ok, const QString& label);
// "rgb(r, g, b)".
QString projectorRgb(const QColor& colour);
// The colour classes the samples are judged by.
bool projectorRed(const QColor& colour);
bool projectorBlue(const QColor& colour);
bool projectorGreen(const QColor& colour);
bool projectorBlack(const QColor& colour);

HookRow projectorCheckHook();

}  // namespace tandra::selftest
