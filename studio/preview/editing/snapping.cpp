#include "preview/editing/snapping.h"

#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace tandra {

bool snapEnabled() {
    return QSettings().value(QStringLiteral("canvas/snap"), true).toBool();
}

bool snapToGridSetting() {
    return QSettings().value(QStringLiteral("canvas/snapToGrid"), false).toBool();
}

int snapDistanceFrom(const QVariant& stored) {
    bool ok = false;
    const int value = stored.toInt(&ok);
    return ok ? std::clamp(value, 1, 30) : 6;
}

int snapDistance() {
    return snapDistanceFrom(QSettings().value(QStringLiteral("canvas/snapDistance"), 6));
}

SnapHit findSnap(const QList<double>& candidates, const QList<double>& targets, double distance) {
    SnapHit hit;
    double limit = distance;
    for (const double c : candidates) {
        for (const double t : targets) {
            const double gap = std::abs(t - c);
            if (gap > limit) {
                continue;
            }
            if (!hit.found || gap < std::abs(hit.delta)) {
                hit = SnapHit{true, t - c, 1, t};
                limit = gap;
            }
        }
    }
    return hit;
}

SnapHit snapRatio(double anchor, double edge, const QList<double>& targets, double distance) {
    SnapHit hit;
    if (std::abs(edge - anchor) < 1e-9) {
        return hit;
    }
    for (const double t : targets) {
        const double gap = std::abs(t - edge);
        if (gap > distance || (hit.found && gap >= std::abs(hit.delta))) {
            continue;
        }
        const double ratio = (t - anchor) / (edge - anchor);
        if (ratio <= 0.001) {
            continue;
        }
        hit = SnapHit{true, t - edge, ratio, t};
    }
    return hit;
}

SnapHit snapEdgeRatio(double anchor, double edge, double offset, const QList<double>& targets,
                      double distance) {
    QList<double> moved;
    moved.reserve(targets.size());
    for (const double t : targets) {
        moved << t - offset;
    }
    SnapHit hit = snapRatio(anchor, edge, moved, distance);
    if (hit.found) {
        hit.target += offset;
    }
    return hit;
}

void addGridTargets(const QRectF& rect, double step, QList<double>* xs, QList<double>* ys) {
    if (step <= 0) {
        return;
    }
    for (int k = 0; rect.left() + k * step <= rect.right() + 0.5; ++k) {
        xs->append(rect.left() + k * step);
    }
    for (int k = 0; rect.top() + k * step <= rect.bottom() + 0.5; ++k) {
        ys->append(rect.top() + k * step);
    }
}

}  // namespace tandra
