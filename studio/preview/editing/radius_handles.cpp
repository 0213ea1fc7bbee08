#include "preview/editing/radius_handles.h"

#include <QJsonArray>
#include <QLineF>

#include <algorithm>

namespace tandra {

double layerCornerRadius(const QJsonObject& item, int corner) {
    const QJsonObject look = item.value("look").toObject();
    if (look.value("shape").toString("rounded") != "rounded") {
        return 0;
    }
    const QJsonArray radii = look.value("radii").toArray();
    const bool fourNumbers =
        radii.size() == 4 &&
        std::ranges::all_of(radii, [](const QJsonValue& v) { return v.isDouble(); });
    return fourNumbers ? radii.at(corner).toDouble() : look.value("radius").toDouble(0);
}

QPointF radiusHandlePoint(const QPolygonF& outline, int corner, double radiusPx) {
    const QPointF c = outline.at(corner);
    const QPointF n = outline.at((corner + 1) % 4);
    const QPointF q = outline.at((corner + 3) % 4);
    const double toN = QLineF(c, n).length();
    const double toQ = QLineF(c, q).length();
    const double inset = std::min(std::max(radiusPx, 14.0), std::min(toN, toQ) / 2);
    return c + ((n - c) / std::max(toN, 1e-9) + (q - c) / std::max(toQ, 1e-9)) * inset;
}

}  // namespace tandra
