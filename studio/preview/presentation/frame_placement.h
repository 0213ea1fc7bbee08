#pragma once
// Where the compatible path draws the renderer's picture: on whole device pixels, at the
// picture's own size, so the paint is a plain copy. A picture drawn into the canvas's exact
// (fractional) rectangle is filtered and scaled on the window thread at every frame.

#include <QRectF>
#include <QSize>

namespace tandra {

// The rectangle, in widget coordinates, where a picture of `pixels` device pixels made for
// `canvas` is drawn unscaled at `ratio` device pixels a widget pixel: its corner the canvas's
// corner rounded to a device pixel.
QRectF framePlacement(const QRectF& canvas, QSize pixels, double ratio);

}  // namespace tandra
