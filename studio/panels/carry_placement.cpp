#include "panels/carry_placement.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

#include "preview/geometry/scene_geometry.h"

namespace tandra {
namespace {

constexpr double kTiny = 1e-12;
constexpr double kDegrees = 57.29577951308232;

bool sameNumber(double x, double y) {
    if (x == 0 || y == 0) {
        return std::abs(x - y) <= kTiny;
    }
    return std::abs(x - y) * 1e12 <= std::min(std::abs(x), std::abs(y));
}

bool isOne(double x) {
    return std::abs(x - 1) * 1e12 <= std::min(std::abs(x), 1.0);
}

bool unchangedFrame(const QTransform& t, QSizeF s, QSizeF d) {
    return isOne(t.m11()) && isOne(t.m22()) && std::abs(t.m12()) <= kTiny &&
           std::abs(t.m21()) <= kTiny && std::abs(t.dx()) <= kTiny && std::abs(t.dy()) <= kTiny &&
           sameNumber(s.width(), d.width()) && sameNumber(s.height(), d.height());
}

// The value at `index` of a two-element array, `fallback` when unreadable.
double pairValue(const QJsonValue& pair, int index, double fallback) {
    const QJsonValue value = pair.toArray().at(index);
    return value.isDouble() ? value.toDouble() : fallback;
}

bool isPair(const QJsonValue& value) {
    return value.isArray() && value.toArray().size() == 2;
}

}  // namespace

QJsonObject carryPlacement(const QJsonObject& item, const QTransform& sourceToDestination,
                           const SceneGeometry& geometry, QSizeF sourceSize,
                           QSizeF destinationSize) {
    const QJsonObject old = item.value("placement").toObject();
    if (unchangedFrame(sourceToDestination, sourceSize, destinationSize)) {
        return old;
    }
    const LayerPlacement layout = geometry.placementTransform(item, sourceSize);
    if (!layout.valid) {
        return old;
    }
    const QSizeF box = layout.contentSize;
    const QTransform& lt = layout.flatTransform;
    const QTransform m = lt * sourceToDestination;
    QJsonObject tr = old.value("kind").toString() == QLatin1String("full_canvas")
                         ? QJsonObject{{"pos", QJsonArray{0, 0}},
                                       {"anchor", QJsonArray{0, 0}},
                                       {"scale", QJsonArray{1, 1}},
                                       {"rotation", 0}}
                         : old.value("transform").toObject();
    const QJsonValue oldScale = tr.value("scale");
    const double sign = isPair(oldScale) && pairValue(oldScale, 0, 1) < 0 ? -1.0 : 1.0;
    const double sx = std::hypot(m.m11(), m.m12()) * sign;
    if (std::abs(sx) <= kTiny) {
        return old;
    }
    const double a = m.m11() / sx;
    const double b = m.m12() / sx;
    const double sy = a * m.m22() - b * m.m21();
    if (std::abs(sy) <= kTiny) {
        return old;
    }
    const double skew = std::atan((a * m.m21() + b * m.m22()) / sy) * kDegrees;
    if (std::abs(skew) > 89) {
        return old;
    }
    tr.insert("rotation", std::atan2(b, a) * kDegrees);
    if (std::abs(skew) < kTiny) {
        tr.remove("skew");
    } else {
        tr.insert("skew", skew);
    }
    QJsonObject bounds = tr.value("bounds").toObject();
    if (bounds.isEmpty()) {
        tr.insert("scale", QJsonArray{sx, sy});
    } else {
        // The layer's scale goes into its bounds.
        const double zx = std::hypot(lt.m11(), lt.m12());
        const double zy = std::abs(lt.m11() * lt.m22() - lt.m12() * lt.m21()) / std::max(kTiny, zx);
        const double rx = std::abs(sx) / std::max(kTiny, zx);
        const double ry = std::abs(sy) / std::max(kTiny, zy);
        const QJsonValue size = bounds.value("size");
        const double bw = pairValue(size, 0, 0);
        const double bh = pairValue(size, 1, 0);
        const QJsonValue stretch = bounds.value("stretch");
        const double f = isPair(stretch) ? pairValue(stretch, 0, 1) : 1;
        const double g = isPair(stretch) ? pairValue(stretch, 1, 1) : 1;
        if (isPair(oldScale) && (pairValue(oldScale, 1, 1) < 0) != (sy < 0) &&
            isPair(bounds.value("align"))) {
            const QJsonValue align = bounds.value("align");
            bounds.insert("align", QJsonArray{align.toArray().at(0), 1 - pairValue(align, 1, 0.5)});
        }
        if (std::abs(rx - ry) <= std::max(rx, ry) * kTiny) {
            bounds.insert("size", QJsonArray{bw * rx, bh * ry});
        } else if (bounds.value("crop_to_bounds").toBool(false)) {
            bounds.insert("stretch", QJsonArray{f * rx, g * ry});
        } else {
            bounds.insert("kind", "stretch");
            bounds.insert("size", QJsonArray{box.width() * zx * rx, box.height() * zy * ry});
            bounds.insert("align", QJsonArray{0.5, 0.5});
            bounds.remove("stretch");
        }
        tr.insert("bounds", bounds);
        tr.insert("scale", QJsonArray{sx < 0 ? -1 : 1, sy < 0 ? -1 : 1});
    }
    // Where the box's centre was, it stays.
    tr.insert("pos", QJsonArray{0, 0});
    QJsonObject moved = item;
    moved.insert("placement", QJsonObject{{"kind", "free"}, {"transform", tr}});
    const LayerPlacement placed = geometry.placementTransform(moved, destinationSize);
    const QPointF q1 = placed.flatTransform.map(
        QPointF(placed.contentSize.width() / 2, placed.contentSize.height() / 2));
    const QPointF q2 = m.map(QPointF(box.width() / 2, box.height() / 2));
    tr.insert("pos", QJsonArray{q2.x() - q1.x(), q2.y() - q1.y()});
    return {{"kind", "free"}, {"transform", tr}};
}

}  // namespace tandra
