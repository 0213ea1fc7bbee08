#pragma once
// The sizes a source's own settings give its picture before a layer places it: the crop filters
// that cut it, the "W x H" layout size of cameras and screen captures, and an input overlay's
// layout file.

#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace tandra {

// The pixel size after the enabled crop filters of `filters`, in order; `px` unchanged (not
// rounded) when none applies. Each side stays within 1..16384.
QSizeF applyCropFilters(const QJsonArray& filters, QSizeF px);

// The source's "layout_size" setting ("1280 x 720", "1280X720", "1280×720"); invalid when unset,
// malformed or a side is below 1.
QSize layoutSizeSetting(const QJsonObject& source);
// The same for a camera only, and for display, window and game captures only.
QSize cameraLayoutSize(const QJsonObject& source);
QSize captureLayoutSize(const QJsonObject& source);
// How many live pixels one layout pixel of a capture with a layout size stands for, per axis;
// (1, 1) without one or without a live size.
QPointF captureLiveScale(const QJsonObject& source, QSize live);

// The pixel size an input overlay's layout file gives; invalid for an empty path, a missing file
// or one its reader refuses. Read once per file and modification time.
QSize inputOverlaySize(const QString& path);

}  // namespace tandra
