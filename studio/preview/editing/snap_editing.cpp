// Snapping of the dragged layer: the lines it is pulled onto and the pull itself, for moves and
// resizes.

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "preview/editing/layer_edit_helpers.h"
#include "preview/widget/preview_widget.h"
#include "preview/editing/snapping.h"

namespace tandra {

using namespace layeredit;

QPolygonF PreviewWidget::shapePolygon(const QJsonObject& item) const {
    QJsonObject found;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &found, &size, &toWidget)) {
        return {};
    }
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return {};
    }
    const QJsonObject border = item.value("look").toObject().value("border").toObject();
    const double width = border.value("width").toDouble(0);
    const QString align = border.value("align").toString(QStringLiteral("outside"));
    const double outset = width <= 0          ? 0
                          : align == "center" ? width / 2
                          : align == "inside" ? 0
                                              : width;
    if (outset <= 0) {
        return outlineOf(p, toWidget);
    }
    // The border's width in the scene's units, along the layer's own axes.
    const double units = outset / std::max(size.height() * geometry_.referenceHeight(), 1e-9);
    const double ax =
        QLineF(p.transform.map(QPointF(0, 0)), p.transform.map(QPointF(1, 0))).length();
    const double ay =
        QLineF(p.transform.map(QPointF(0, 0)), p.transform.map(QPointF(0, 1))).length();
    const double gx = ax < 1e-12 ? 0 : units / ax;
    const double gy = ay < 1e-12 ? 0 : units / ay;
    return (p.transform * toWidget)
        .map(QPolygonF(p.sourceRect.adjusted(-gx, -gy, gx, gy)))
        .mid(0, 4);
}

void PreviewWidget::snapTargets(QList<double>* xs, QList<double>* ys, QRectF* guideRect) const {
    QJsonObject selected;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &selected, &size, &toWidget) || size.height() <= 0) {
        return;
    }
    *guideRect =
        toWidget.map(QPolygonF(QRectF(0, 0, size.width() / size.height(), 1))).boundingRect();
    if (snapEnabled()) {
        const QRectF g = *guideRect;
        *xs << g.left() << g.center().x() << g.right();
        *ys << g.top() << g.center().y() << g.bottom();
        QString holder = editedScene();
        geometry_.itemTransform(editedScene(), selectedPath_, nullptr, nullptr, &holder);
        for (const QJsonValue& value : geometry_.layoutItems(holder)) {
            const QJsonObject item = value.toObject();
            if (item.value("id").toString() == selectedItem_ ||
                !item.value("visible").toBool(true) || !isPictureItem(item)) {
                continue;
            }
            const QRectF r = shapePolygon(item).boundingRect();
            if (r.isNull()) {
                continue;
            }
            *xs << r.left() << r.center().x() << r.right();
            *ys << r.top() << r.center().y() << r.bottom();
        }
    }
    if (snapToGrid_) {
        addGridTargets(*guideRect, gridStep(), xs, ys);
    }
}

QJsonObject PreviewWidget::snapMove(const QJsonObject& transform) {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &item, &size, &toWidget) || fullCanvas(item)) {
        return transform;
    }
    const QRectF r = shapePolygon(withTransform(item, transform)).boundingRect();
    QList<double> xs;
    QList<double> ys;
    QRectF guide;
    snapTargets(&xs, &ys, &guide);
    const double distance = snapDistance();
    const SnapHit dx = findSnap({r.left(), r.center().x(), r.right()}, xs, distance);
    const SnapHit dy = findSnap({r.top(), r.center().y(), r.bottom()}, ys, distance);
    if (!dx.found && !dy.found) {
        return transform;
    }
    const QTransform back = toWidget.inverted();
    const QPointF shift = back.map(QPointF(dx.found ? dx.delta : 0, dy.found ? dy.delta : 0)) -
                          back.map(QPointF(0, 0));
    QJsonObject snapped = transform;
    snapped.insert("pos", arrayOf(pairOf(transform.value("pos"), {0, 0}) + shift));
    if (dx.found) {
        snapGuides_ << QLineF(dx.target, guide.top(), dx.target, guide.bottom());
    }
    if (dy.found) {
        snapGuides_ << QLineF(guide.left(), dy.target, guide.right(), dy.target);
    }
    return snapped;
}

QJsonObject PreviewWidget::snapResize(const QJsonObject& transform, double sx, double sy,
                                      bool keepAspect, int axisMode) {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &item, &size, &toWidget) || fullCanvas(item)) {
        return transform;
    }
    const QJsonObject moved = withTransform(item, transform);
    const QRectF r = itemPolygon(moved).boundingRect();
    const QRectF r2 = shapePolygon(moved).boundingRect();
    QList<double> xs;
    QList<double> ys;
    QRectF guide;
    snapTargets(&xs, &ys, &guide);
    const double distance = snapDistance();
    const QPointF anchor = toWidget.map(dragAnchor_);
    // The edges that move are the ones away from the anchor.
    const bool right = std::abs(r.left() - anchor.x()) <= std::abs(r.right() - anchor.x());
    const bool bottom = std::abs(r.top() - anchor.y()) <= std::abs(r.bottom() - anchor.y());
    SnapHit x = snapEdgeRatio(anchor.x(), right ? r.right() : r.left(),
                              right ? r2.right() - r.right() : r2.left() - r.left(), xs, distance);
    SnapHit y = snapEdgeRatio(anchor.y(), bottom ? r.bottom() : r.top(),
                              bottom ? r2.bottom() - r.bottom() : r2.top() - r.top(), ys, distance);
    double rotation = std::fmod(transform.value("rotation").toDouble(0), 180.0);
    if (rotation < 0) {
        rotation += 180.0;
    }
    const bool quarter = std::abs(rotation - 90.0) <= 1e-6;
    const bool screenX = axisMode == 3 || (axisMode == 1) != quarter;
    const bool screenY = axisMode == 3 || (axisMode == 2) != quarter;
    x.found = x.found && screenX;
    y.found = y.found && screenY;
    if (!x.found && !y.found) {
        return transform;
    }
    if (keepAspect) {
        const bool useX = x.found && (!y.found || std::abs(x.delta) <= std::abs(y.delta));
        const double f = useX ? x.ratio : y.ratio;
        if (useX) {
            snapGuides_ << QLineF(x.target, guide.top(), x.target, guide.bottom());
        } else {
            snapGuides_ << QLineF(guide.left(), y.target, guide.right(), y.target);
        }
        return scaledTransform(std::max(sx * f, 0.001), std::max(sy * f, 0.001));
    }
    // Without the aspect kept, only a layer square to the screen snaps its edges.
    const bool square = std::abs(rotation) <= 1e-6 || quarter || std::abs(rotation - 180.0) <= 1e-6;
    if (std::abs(transform.value("skew").toDouble(0)) > 1e-9 || !square ||
        std::abs(toWidget.m12()) > 1e-9 || std::abs(toWidget.m21()) > 1e-9) {
        return transform;
    }
    if (x.found) {
        (quarter ? sy : sx) *= x.ratio;
        snapGuides_ << QLineF(x.target, guide.top(), x.target, guide.bottom());
    }
    if (y.found) {
        (quarter ? sx : sy) *= y.ratio;
        snapGuides_ << QLineF(guide.left(), y.target, guide.right(), y.target);
    }
    return scaledTransform(std::max(sx, 0.001), std::max(sy, 0.001));
}

}  // namespace tandra
