#pragma once
// What panels read of a source's latest picture through the renderer: the colour found around
// its edges (the chroma key's automatic colour), the colours it is made of (the aurora's palette)
// and a region of it saved as a file (a detector's reference picture). Each makes one call and
// converts the answer; without a renderer each answers as having nothing.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <utility>

struct TandraCore;
struct TandraRenderer;

namespace tandra {

using SourcePalette = QList<std::pair<QColor, double>>;

// True with the colour (opaque) and the fourth figure the renderer found; false (outputs
// untouched) without a renderer, a core or an answer.
bool sourceSceneColor(TandraRenderer* renderer, TandraCore* core, const QString& sourceId,
                      QColor* colour, double* figure);
// The chroma key's tolerance for an edge colour that holds `edgeShare` (0 to 1) of the edge:
// its default 0.4 for a plain backdrop, widened up to 0.8 as the edge gets more mixed.
double suggestedKeyTolerance(double edgeShare);
// The renderer's code (-1 without a renderer); on a code of 0 or more the list (when given)
// holds at most 64 colours, each channel clamped to 0..1, with their weights.
int sourcePalette(TandraRenderer* renderer, const QString& sourceId, SourcePalette* palette);
// True when the region (fractions of the picture) was saved at `path`; the picture's height
// in pixels goes to `pictureHeight` only then.
bool saveSourceRegion(TandraRenderer* renderer, const QString& sourceId, const QRectF& region,
                      const QString& path, int* pictureHeight);

}  // namespace tandra
