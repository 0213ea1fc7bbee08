// The preview's editing marks: what it draws over the canvas picture to show what is being
// edited. The same marks go into the overlay while the picture is presented into the window.

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QRegion>

#include <algorithm>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "preview/editing/radius_handles.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QColor token(const char* name) {
    return ThemeManager::instance().color(QString::fromLatin1(name));
}

// The first four points of a layer's outline: its corners in drawing order.
QList<QPointF> corners(const QPolygonF& outline) {
    return outline.mid(0, 4);
}

QFont captionFont(const QFont& base) {
    QFont font = base;
    const int caption = ThemeManager::instance().number("font.size.caption");
    font.setPixelSize(caption > 0 ? caption : 11);
    return font;
}

}  // namespace

QRectF PreviewWidget::statusRect() const {
    return QRectF(rect()).adjusted(12, 0, -12, -6);
}

void PreviewWidget::fillCanvasFringe(QPainter& painter) {
    const QRegion fringe = QRegion(canvasRect().toAlignedRect()).subtracted(QRegion(surfaceRect()));
    for (const QRect& part : fringe) {
        painter.fillRect(part, Qt::black);
    }
}

void PreviewWidget::drawMarks(QPainter& painter, const QString& scene) {
    drawCanvasEdge(painter);
    drawDragMarks(painter);
    if (scene.isEmpty()) {
        return;
    }
    drawNestedFrame(painter, scene);
    const QStringList several = selectedHere();
    if (several.isEmpty()) {
        drawSelection(painter, scene);
    } else {
        drawMultiSelection(painter, several);
    }
    drawNestedBanner(painter);
    // The badge speaks for a scene without a vertical layout.
    if (geometry_.layoutItems(scene).isEmpty() && !needsVerticalLayout()) {
        drawEmptyScene(painter);
    }
}

void PreviewWidget::drawCanvasEdge(QPainter& painter) {
    // A stroked outline costs the window thread more than the picture's own copy at every frame:
    // the lines are drawn once into a picture of their own, and its four border strips are what
    // each paint blends.
    const QRectF canvas = canvasRect();
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const CanvasEdge wanted{canvas, token("color.preview.canvas-edge").rgba(),
                            property("editing").toBool(), ratio};
    // The lines lie within three pixels outside the canvas and, drawn soft, one inside.
    constexpr int kOutside = 3;
    constexpr int kBand = 5;
    const QRect area = canvas.toAlignedRect().adjusted(-kOutside, -kOutside, kOutside, kOutside);
    if (edgeImage_.isNull() || !(edgeDrawn_ == wanted)) {
        edgeDrawn_ = wanted;
        edgeImage_ = QImage((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        edgeImage_.setDevicePixelRatio(ratio);
        edgeImage_.fill(Qt::transparent);
        QPainter lines(&edgeImage_);
        lines.setRenderHints(painter.renderHints());
        lines.translate(-area.topLeft());
        lines.setBrush(Qt::NoBrush);
        lines.setPen(QPen(QColor::fromRgba(wanted.colour), 1));
        lines.drawRect(canvas.adjusted(-0.5, -0.5, 0.5, 0.5));
        // The canvas area's header marks the preview whose canvas is being edited.
        if (wanted.editing) {
            lines.setPen(QPen(token("color.preview.selection"), 2));
            lines.drawRect(canvas.adjusted(-1.5, -1.5, 1.5, 1.5));
        }
    }
    const int width = area.width();
    const int height = area.height();
    const QRect strips[] = {QRect(0, 0, width, kBand), QRect(0, height - kBand, width, kBand),
                            QRect(0, kBand, kBand, height - 2 * kBand),
                            QRect(width - kBand, kBand, kBand, height - 2 * kBand)};
    for (const QRect& strip : strips) {
        if (strip.isEmpty()) {
            continue;
        }
        painter.drawImage(QRectF(strip.translated(area.topLeft())), edgeImage_,
                          QRectF(QPointF(strip.topLeft()) * ratio, QSizeF(strip.size()) * ratio));
    }
}

void PreviewWidget::drawNestedFrame(QPainter& painter, const QString& scene) {
    if (selectedPath_.isEmpty() || selectedItem_.isEmpty()) {
        return;
    }
    QSizeF size;
    QTransform inner;
    if (!geometry_.itemTransform(scene, selectedPath_, &size, &inner, nullptr) ||
        size.height() <= 0) {
        return;
    }
    const QPolygonF frame =
        (inner * canvasTransform()).map(QPolygonF(QRectF(0, 0, size.width() / size.height(), 1)));
    painter.save();
    painter.setClipRect(canvasRect().adjusted(-1, -1, 1, 1));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(token("color.preview.selection"), 1, Qt::DashLine));
    painter.drawPolygon(frame);
    painter.restore();
}

bool PreviewWidget::selectedLayer(const QString& scene, QJsonObject* item, QSizeF* size,
                                  QTransform* toWidget) const {
    if (selectedItem_.isEmpty()) {
        return false;
    }
    QTransform inner;
    QSizeF holderSize;
    QString holder;
    QJsonObject found;
    if (!geometry_.itemTransform(scene, selectedPath_, &holderSize, &inner, &holder) ||
        !geometry_.pathTo(holder, selectedItem_, nullptr, nullptr, &found)) {
        return false;
    }
    if (found.value("content").toObject().value("kind").toString() == "divider") {
        return false;
    }
    // While the layer is moved or resized, it is drawn where the pointer puts it.
    if ((dragMode_ == 1 || dragMode_ == 2) && !dragPreview_.isEmpty()) {
        QJsonObject placement = found.value("placement").toObject();
        placement.insert("transform", dragPreview_);
        found.insert("placement", placement);
    }
    // And while a corner is rounded, with the corners the pointer gives it.
    if (dragMode_ == 3 && !dragPreview_.isEmpty()) {
        found.insert("look", dragPreview_);
    }
    *item = found;
    *size = holderSize;
    *toWidget = inner * canvasTransform();
    return true;
}

double PreviewWidget::widgetPixelsPerCanvasPixel() const {
    const QSizeF size = geometry_.sceneSize(editedScene());
    // Widget pixels per height of the shown scene's space (the canvas's, or a fitted scene's).
    const double perHeight = canvasTransform().map(QLineF(0, 0, 0, 1)).length();
    return perHeight / std::max(size.height() * geometry_.referenceHeight(), 1.0);
}

int PreviewWidget::radiusHandleAt(const QPointF& pos) const {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedHere().isEmpty() || !selectedLayer(editedScene(), &item, &size, &toWidget) ||
        item.value("locked").toBool(false) || !isPictureItem(item) ||
        item.value("placement").toObject().value("kind").toString() == "full_canvas") {
        return -1;
    }
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return -1;
    }
    const QPolygonF outline = (p.transform * toWidget).map(QPolygonF(p.sourceRect));
    const double scale = widgetPixelsPerCanvasPixel();
    for (int corner = 0; corner < 4; ++corner) {
        const QPointF at =
            radiusHandlePoint(outline, corner, layerCornerRadius(item, corner) * scale);
        if (QLineF(at, pos).length() <= 7) {
            return corner;
        }
    }
    return -1;
}

void PreviewWidget::drawSelection(QPainter& painter, const QString& scene) {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(scene, &item, &size, &toWidget)) {
        return;
    }
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return;
    }
    const QPolygonF outline = (p.transform * toWidget).map(QPolygonF(p.sourceRect));
    painter.save();
    painter.setPen(QPen(token("color.preview.selection"), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outline);
    if (cropMode_ && canCrop(item)) {
        drawCropMarks(painter, item, corners(outline), size, toWidget);
        painter.restore();
        return;
    }
    // A layer that fills the canvas or is locked cannot be dragged by its handles.
    const bool fixed =
        item.value("placement").toObject().value("kind").toString() == "full_canvas" ||
        item.value("locked").toBool(false);
    const QList<QPointF> points = corners(outline);
    if (!fixed && points.size() == 4) {
        QList<QPointF> handles = points;
        for (int i = 0; i < 4; ++i) {
            handles.append((points[i] + points[(i + 1) % 4]) / 2);
        }
        painter.setBrush(token("color.preview.handle"));
        for (const QPointF& at : handles) {
            painter.drawRect(QRectF(at - QPointF(4, 4), QSizeF(8, 8)));
        }
        if (isPictureItem(item)) {
            painter.setPen(QPen(token("color.preview.selection"), 1.5));
            painter.setBrush(Qt::white);
            const double scale = widgetPixelsPerCanvasPixel();
            for (int corner = 0; corner < 4; ++corner) {
                painter.drawEllipse(
                    radiusHandlePoint(outline, corner, layerCornerRadius(item, corner) * scale),
                    4.5, 4.5);
            }
            if (dragMode_ == 3 && dragHandle_ >= 0 && dragHandle_ < 4) {
                // The radius being dragged, beside its handle.
                const QPointF at = radiusHandlePoint(outline, dragHandle_, dragRadius_ * scale);
                QFont font = painter.font();
                font.setPixelSize(13);
                font.setWeight(QFont::DemiBold);
                painter.setFont(font);
                const QString text = tr("%1px").arg(qRound(dragRadius_));
                const QRectF badge(at.x() + 14, at.y() - 10,
                                   QFontMetricsF(font).horizontalAdvance(text) + 14, 22);
                painter.setPen(Qt::NoPen);
                painter.setBrush(token("color.preview.selection"));
                painter.drawRoundedRect(badge, 6, 6);
                painter.setPen(Qt::white);
                painter.drawText(badge, Qt::AlignCenter, text);
            }
        }
    }
    painter.restore();
}

QString PreviewWidget::nestedSceneText() const {
    if (selectedPath_.isEmpty() || selectedItem_.isEmpty()) {
        return {};
    }
    QString nested;
    if (!geometry_.itemTransform(editedScene(), selectedPath_, nullptr, nullptr, &nested) ||
        nested.isEmpty()) {
        return {};
    }
    QString text = tr("Editing items in nested scene: %1").arg(core_.readers().displayName(nested));
    const int uses = geometry_.useCount(nested);
    if (uses >= 2) {
        text += tr(" \u00b7 used in %n scenes", nullptr, uses);
    }
    return text;
}

void PreviewWidget::drawNestedBanner(QPainter& painter) {
    const QString text = nestedSceneText();
    if (text.isEmpty()) {
        return;
    }
    painter.save();
    const QFont font = captionFont(painter.font());
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF area = statusRect();
    const double room = std::max(80.0, area.width() - metrics.horizontalAdvance(gpuStatus_) - 24);
    const QString shown = metrics.elidedText(text, Qt::ElideMiddle, room);
    const QRectF box =
        metrics.boundingRect(area, Qt::AlignRight | Qt::AlignBottom, shown).adjusted(-6, -1, 2, 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(token("color.preview.backdrop"));
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(token("color.accent.strong"));
    painter.drawText(area, Qt::AlignRight | Qt::AlignBottom, shown);
    painter.restore();
}

void PreviewWidget::drawEmptyScene(QPainter& painter) {
    painter.save();
    painter.setPen(token("color.text.tertiary"));
    painter.drawText(canvasRect(), Qt::AlignCenter,
                     tr("This scene is empty. Add a layer from the Layers panel."));
    painter.restore();
}

}  // namespace tandra
