#pragma once
// The canvas button's menu: the canvas's standard sizes and frame rates. A size of another
// shape first asks how the layers should adjust; the rate stays put while anything is produced.

#include <QJsonObject>
#include <QSize>
#include <QString>

#include "core/frame_rate_text.h"

class QWidget;

namespace tandra {

class CoreClient;

// "resolution" [w, h]; a missing or non-numeric member reads as 0.
QSize canvasSize(const QJsonObject& canvas);
// "fps" {"num", "den"}: 60 and 1 when missing, a denominator below 2 read as 1.
CanvasRate canvasFrameRate(const QJsonObject& canvas);
// Sends the canvas's new size under `label`, first asking how the layers should adjust when the
// shape changes. Nothing is sent for no canvas, an empty or unchanged size, or a cancelled
// question; true when the core committed the change.
bool applyCanvasResolution(CoreClient& core, QWidget* parent, const QJsonObject& canvas, QSize size,
                           const QString& label);

}  // namespace tandra
