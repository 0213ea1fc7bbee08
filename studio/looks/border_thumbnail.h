#pragma once
// A border preset's thumbnail: the look's outline over a faint fill, stroked in its colours (one
// solid, several turning about the centre) with its glow, at 96 × 56 logical pixels.

#include <QJsonObject>
#include <QPixmap>

namespace tandra {

QPixmap borderThumbnail(const QJsonObject& look, double ratio);
// The stroke width the thumbnail draws the look's border with: half its width, 1 to 6.
double thumbnailStrokeWidth(const QJsonObject& look);

}  // namespace tandra
