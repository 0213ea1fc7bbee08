#pragma once
// Small readers and builders over layer records that the preview's editing gestures share.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>
#include <QPolygonF>
#include <QTransform>

#include <array>
#include <cmath>

#include "preview/geometry/scene_geometry.h"
#include "theme/theme_manager.h"

namespace tandra::layeredit {

constexpr int kCommitMs = 16;
constexpr double kDeadZone = 3;
// The crop edges a resize handle stands for, by handle: corners, then edge midpoints.
constexpr std::array<int, 8> kCropCodeOfHandle = {3, 6, 12, 9, 2, 4, 8, 1};

inline QColor token(const char* name) {
    return ThemeManager::instance().color(QString::fromLatin1(name));
}

inline QPointF pairOf(const QJsonValue& value, QPointF fallback) {
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2) {
        return fallback;
    }
    return {pair.at(0).toDouble(fallback.x()), pair.at(1).toDouble(fallback.y())};
}

inline QJsonArray arrayOf(QPointF point) {
    return {point.x(), point.y()};
}

inline QJsonObject transformOf(const QJsonObject& item) {
    return item.value("placement").toObject().value("transform").toObject();
}

inline QJsonObject withTransform(QJsonObject item, const QJsonObject& transform) {
    QJsonObject placement = item.value("placement").toObject();
    placement.insert("transform", transform);
    item.insert("placement", placement);
    return item;
}

// A transform's bounds box as a map from the box's own fractions ((0, 0) its top-left corner,
// (1, 1) its bottom-right one) to the scene: "pos" holds the box's "anchor" fraction, turned by
// "rotation" and sheared by "skew" about it.
inline QTransform boundsBoxMap(const QJsonObject& transform) {
    const QJsonObject bounds = transform.value("bounds").toObject();
    const QPointF size = pairOf(bounds.value("size"), {0, 0});
    const QPointF stretch = pairOf(bounds.value("stretch"), {1, 1});
    const QPointF box(size.x() * stretch.x(), size.y() * stretch.y());
    const QPointF pos = pairOf(transform.value("pos"), {0, 0});
    const QPointF anchor = pairOf(transform.value("anchor"), {0, 0});
    QTransform m;
    m.translate(pos.x(), pos.y());
    m.rotate(transform.value("rotation").toDouble(0));
    m.shear(std::tan(transform.value("skew").toDouble(0) * M_PI / 180.0), 0);
    m.translate(-anchor.x() * box.x(), -anchor.y() * box.y());
    m.scale(box.x(), box.y());
    return m;
}

inline bool fullCanvas(const QJsonObject& item) {
    return item.value("placement").toObject().value("kind").toString() == "full_canvas";
}

inline bool locked(const QJsonObject& item) {
    return item.value("locked").toBool(false);
}

inline QPolygonF outlineOf(const LayerPlacement& p, const QTransform& toWidget) {
    return (p.transform * toWidget).map(QPolygonF(p.sourceRect)).mid(0, 4);
}

inline QPointF cropHandlePoint(const QPolygonF& outline, int code) {
    if (outline.size() < 4) {
        return {};
    }
    switch (code) {
        case 3:
            return outline[0];
        case 6:
            return outline[1];
        case 12:
            return outline[2];
        case 9:
            return outline[3];
        case 1:
            return (outline[0] + outline[3]) / 2;
        case 2:
            return (outline[0] + outline[1]) / 2;
        case 4:
            return (outline[1] + outline[2]) / 2;
        case 8:
            return (outline[2] + outline[3]) / 2;
        default:
            return {};
    }
}

// Half away from zero, as the crop values are stored.
inline int roundHalfAway(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace tandra::layeredit
