#pragma once
// Snapping while a layer is dragged on the preview: its edges and centre lines are pulled onto
// nearby lines (the scene's, the other layers', the grid's), measured in widget pixels so the
// pull feels the same at every zoom.

#include <QList>
#include <QRectF>

namespace tandra {

struct SnapHit {
    bool found = false;
    double delta = 0;  // findSnap: target - candidate; the ratios: target - edge
    double ratio = 1;  // the ratios only
    double target = 0;
};

// "canvas/snap" (on unless turned off): snapping to the scene and to the other layers.
bool snapEnabled();
// "canvas/snapToGrid" (off unless turned on).
bool snapToGridSetting();
// "canvas/snapDistance": the pull in widget pixels, 6 unless set, kept within 1..30.
int snapDistance();
// The distance a stored value stands for: 6 for anything that is not a whole number.
int snapDistanceFrom(const QVariant& stored);

// The closest candidate-target pair within `distance`; the first of equally close pairs wins.
SnapHit findSnap(const QList<double>& candidates, const QList<double>& targets, double distance);
// The factor that takes `edge` (seen from `anchor`) onto the closest target within `distance`;
// factors of 0.001 and below do not count.
SnapHit snapRatio(double anchor, double edge, const QList<double>& targets, double distance);
// The same for an edge whose outside border lies `offset` further out: the border edge snaps.
SnapHit snapEdgeRatio(double anchor, double edge, double offset, const QList<double>& targets,
                      double distance);
// The grid's lines over `rect` every `step` pixels, from its left (top) edge to its right
// (bottom) edge inclusive, appended to xs and ys.
void addGridTargets(const QRectF& rect, double step, QList<double>* xs, QList<double>* ys);

}  // namespace tandra
