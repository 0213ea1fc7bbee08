#include "preview/geometry/stretch_bounds.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tandra {
namespace {

// Element `i` of a JSON pair, `fallback` when it is missing or not a number.
double stretchPairAt(const QJsonValue& value, int i, double fallback) {
    const QJsonValue element = value.toArray().at(i);
    return element.isDouble() ? element.toDouble() : fallback;
}

// The box's own per-axis stretch: used only as a pair of exactly two.
double boxStretch(const QJsonObject& bounds, int axis) {
    const QJsonArray stretch = bounds.value("stretch").toArray();
    return stretch.size() == 2 ? stretchPairAt(stretch, axis, 1) : 1;
}

}  // namespace

bool fitsContent(const QJsonObject& transform) {
    const QJsonObject bounds = transform.value("bounds").toObject();
    if (bounds.isEmpty() || bounds.value("crop_to_bounds").toBool(false)) {
        return false;
    }
    static const QStringList fitting = {"fit", "fill", "scale_to_width", "scale_to_height",
                                        "max_only"};
    return fitting.contains(bounds.value("kind").toString());
}

QJsonObject toStretchBounds(const QJsonObject& transform, QSizeF content) {
    const double nw = content.width();
    const double nh = content.height();
    if (!fitsContent(transform) || !(nw > 0) || !(nh > 0)) {
        return transform;
    }
    QJsonObject bounds = transform.value("bounds").toObject();
    const double bw = stretchPairAt(bounds.value("size"), 0, 0);
    const double bh = stretchPairAt(bounds.value("size"), 1, 0);
    const double sx = boxStretch(bounds, 0);
    const double sy = boxStretch(bounds, 1);
    const double rx = bw / nw;
    const double ry = bh / nh;
    const QString kind = bounds.value("kind").toString();
    const double k = kind == "fill"              ? std::max(rx, ry)
                     : kind == "scale_to_width"  ? rx
                     : kind == "scale_to_height" ? ry
                     : kind == "max_only"        ? std::min(1.0, std::min(rx, ry))
                                                 : std::min(rx, ry);
    if (!(k > 0)) {
        return transform;
    }
    const double w = nw * k * sx;
    const double h = nh * k * sy;
    const double ax = stretchPairAt(transform.value("anchor"), 0, 0);
    const double ay = stretchPairAt(transform.value("anchor"), 1, 0);
    const double lx = stretchPairAt(bounds.value("align"), 0, 0.5);
    const double ly = stretchPairAt(bounds.value("align"), 1, 0.5);
    // The picture's offset in the layer's own axes, carried through its skew and rotation.
    const double dx = lx * (bw - nw * k) * sx - ax * bw * sx + ax * w;
    const double dy = ly * (bh - nh * k) * sy - ay * bh * sy + ay * h;
    const double t = std::tan(transform.value("skew").toDouble(0) * M_PI / 180.0);
    const double theta = transform.value("rotation").toDouble(0) * M_PI / 180.0;
    const double u = dx + t * dy;
    const double moveX = u * std::cos(theta) - dy * std::sin(theta);
    const double moveY = u * std::sin(theta) + dy * std::cos(theta);
    QJsonObject out = transform;
    out.insert("pos", QJsonArray{stretchPairAt(transform.value("pos"), 0, 0) + moveX,
                                 stretchPairAt(transform.value("pos"), 1, 0) + moveY});
    bounds.insert("kind", "stretch");
    bounds.insert("size", QJsonArray{w, h});
    bounds.insert("align", QJsonArray{0.5, 0.5});
    bounds.remove("stretch");
    out.insert("bounds", bounds);
    return out;
}

}  // namespace tandra
