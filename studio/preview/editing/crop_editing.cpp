// Crop drags and the marks drawn during a gesture: the grid, the snap guides, the rubber band and
// the crop frame with its handles.

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "preview/editing/layer_edit_helpers.h"
#include "preview/widget/preview_widget.h"

namespace tandra {

using namespace layeredit;

void PreviewWidget::dragCropTo(const QPointF& pos) {
    QJsonObject current;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &current, &size, &toWidget)) {
        return;
    }
    const QJsonObject item = dragItem_;
    QJsonObject uncropped = item;
    uncropped.insert("crop", QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}});
    const double unit = 1.0 / std::max(size.height() * geometry_.referenceHeight(), 1.0);
    const QSizeF content = geometry_.contentSize(uncropped, size);
    const double width = roundHalfAway(content.width() / unit);
    const double height = roundHalfAway(content.height() / unit);
    if (width <= 0 || height <= 0) {
        return;
    }
    const QJsonObject crop = item.value("crop").toObject();
    const double left = crop.value("left").toDouble(0);
    const double top = crop.value("top").toDouble(0);
    const double right = crop.value("right").toDouble(0);
    const double bottom = crop.value("bottom").toDouble(0);
    const LayerPlacement p1 = geometry_.placementTransform(item, size);
    if (!p1.valid || !p1.transform.isInvertible() || !toWidget.isInvertible()) {
        return;
    }
    const QPointF local = p1.transform.inverted().map(toWidget.inverted().map(pos));
    const double x = local.x() / unit + left;
    const double y = local.y() / unit + top;
    // At least 8 pixels of picture stay between opposite edges; no edge goes past the picture.
    double newLeft = left;
    double newTop = top;
    double newRight = right;
    double newBottom = bottom;
    if (dragHandle_ & 1) {
        newLeft = std::max(0.0, std::min(width - right - 8, double(roundHalfAway(x))));
    }
    if (dragHandle_ & 4) {
        newRight = std::max(0.0, std::min(width - left - 8, double(roundHalfAway(width - x))));
    }
    if (dragHandle_ & 2) {
        newTop = std::max(0.0, std::min(height - bottom - 8, double(roundHalfAway(y))));
    }
    if (dragHandle_ & 8) {
        newBottom = std::max(0.0, std::min(height - top - 8, double(roundHalfAway(height - y))));
    }
    // The corner away from the dragged edges stays where it is on the canvas.
    const double fx = (dragHandle_ & 1) ? width - right : left;
    const double fy = (dragHandle_ & 2) ? height - bottom : top;
    const QPointF q1 = p1.flatTransform.map(QPointF((fx - left) * unit, (fy - top) * unit));
    const QJsonObject newCrop{{"left", roundHalfAway(newLeft)},
                              {"top", roundHalfAway(newTop)},
                              {"right", roundHalfAway(newRight)},
                              {"bottom", roundHalfAway(newBottom)}};
    QJsonObject cropped = item;
    cropped.insert("crop", newCrop);
    const LayerPlacement p2 = geometry_.placementTransform(cropped, size);
    const QPointF q2 = p2.flatTransform.map(QPointF((fx - newCrop.value("left").toInt()) * unit,
                                                    (fy - newCrop.value("top").toInt()) * unit));
    QJsonObject transform = transformOf(item);
    transform.insert("pos", arrayOf(pairOf(transform.value("pos"), {0, 0}) + q1 - q2));
    cropCommit_ = QJsonArray{
        QJsonObject{{"cmd", "set_crop"}, {"item", selectedItem_}, {"crop", newCrop}},
        QJsonObject{{"cmd", "set_transform"}, {"item", selectedItem_}, {"transform", transform}}};
    if (dragTimer_.elapsed() >= kCommitMs) {
        core_.transact(tr("Crop"), cropCommit_, dragCoalesce_);
        dragTimer_.restart();
    }
}

void PreviewWidget::drawDragMarks(QPainter& painter) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (dragMode_ == 1 || dragMode_ == 2) {
        const QRectF canvas = canvasRect();
        if (snapToGrid_) {
            painter.setPen(QPen(token("color.preview.grid"), 1));
            const double step = gridStep();
            for (int k = 1; step > 0 && canvas.left() + k * step < canvas.right() - 0.5; ++k) {
                const double x = std::floor(canvas.left() + k * step) + 0.5;
                painter.drawLine(QPointF(x, canvas.top()), QPointF(x, canvas.bottom()));
            }
            for (int k = 1; step > 0 && canvas.top() + k * step < canvas.bottom() - 0.5; ++k) {
                const double y = std::floor(canvas.top() + k * step) + 0.5;
                painter.drawLine(QPointF(canvas.left(), y), QPointF(canvas.right(), y));
            }
        }
        painter.setPen(QPen(token("color.preview.guide"), 1));
        for (const QLineF& guide : snapGuides_) {
            if (guide.x1() == guide.x2()) {
                const double x = std::floor(guide.x1()) + 0.5;
                painter.drawLine(QPointF(x, guide.y1()), QPointF(x, guide.y2()));
            } else {
                const double y = std::floor(guide.y1()) + 0.5;
                painter.drawLine(QPointF(guide.x1(), y), QPointF(guide.x2(), y));
            }
        }
    }
    if (dragMode_ == 5 && !rubberBand_.isNull()) {
        QColor fill = token("color.preview.selection");
        fill.setAlpha(36);
        painter.setBrush(fill);
        painter.setPen(QPen(token("color.preview.selection"), 1));
        painter.drawRect(rubberBand_.normalized());
    }
    painter.restore();
}

void PreviewWidget::drawCropMarks(QPainter& painter, const QJsonObject& item,
                                  const QPolygonF& outline, QSizeF size,
                                  const QTransform& toWidget) {
    // The whole picture, dashed, around the part the crop keeps.
    const QJsonObject crop = (dragMode_ == 4 ? dragItem_ : item).value("crop").toObject();
    QJsonObject uncropped = item;
    uncropped.insert("crop", QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}});
    const double u = 1.0 / std::max(size.height() * geometry_.referenceHeight(), 1.0);
    const QSizeF content = geometry_.contentSize(uncropped, size);
    const double w = roundHalfAway(content.width() / u);
    const double h = roundHalfAway(content.height() / u);
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (w > 0 && h > 0 && p.valid) {
        const double l = crop.value("left").toDouble(0) * u;
        const double t = crop.value("top").toDouble(0) * u;
        const QPolygonF frame =
            (p.transform * toWidget)
                .map(QPolygonF{QPointF(-l, -t), QPointF(w * u - l, -t),
                               QPointF(w * u - l, h * u - t), QPointF(-l, h * u - t)});
        painter.setPen(QPen(token("color.preview.selection"), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(frame);
    }
    // Each corner's two short strokes and each edge's middle stroke, dark under light.
    QList<QLineF> strokes;
    for (int i = 0; i < 4; ++i) {
        const QPointF at = outline[i];
        const QPointF next = outline[(i + 1) % 4];
        const QPointF previous = outline[(i + 3) % 4];
        const QPointF toNext = (next - at) / std::max(QLineF(at, next).length(), 1e-9);
        const QPointF toPrevious = (previous - at) / std::max(QLineF(at, previous).length(), 1e-9);
        const QPointF middle = (at + next) / 2;
        strokes << QLineF(at, at + toNext * 16) << QLineF(at, at + toPrevious * 16)
                << QLineF(middle - toNext * 10, middle + toNext * 10);
    }
    for (const auto& [colour, width] :
         {std::pair{QColor(0, 0, 0, 140), 6.0}, std::pair{QColor(Qt::white), 3.5}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        for (const QLineF& stroke : strokes) {
            painter.drawLine(stroke);
        }
    }
}

}  // namespace tandra
