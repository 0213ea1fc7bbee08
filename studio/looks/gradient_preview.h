#pragma once
// A gradient's preview strip: its colours from the left edge to the right, in a rectangle with
// 6-pixel rounded corners and a faint white outline.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSize>

namespace tandra {

QPixmap gradientPreview(const QList<QColor>& colors, QSize size, double ratio);

}  // namespace tandra
