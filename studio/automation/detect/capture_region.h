#pragma once
// The capture a detector's picture is cut with: the region of a source out of the renderer's
// newest frame of it, written as a PNG file (its folder made when missing), with the height of
// the source's whole frame.

#include <QRectF>
#include <QString>

struct TandraRenderer;

namespace tandra {

// False without a renderer, without a frame of the source, or when the file wasn't written.
bool captureSourceRegion(TandraRenderer* renderer, const QString& sourceId, const QRectF& region,
                         const QString& path, int* frameHeight);

}  // namespace tandra
