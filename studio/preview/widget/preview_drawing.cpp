// The preview's own drawing of a scene from the snapshot, for when no renderer picture lies
// under it (or, over one, of the layers the renderer does not show yet): colours, pictures,
// slideshows, text, blur boxes, auroras, nested scenes with their clipping, and a labelled card
// for every other kind of layer.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "preview/widget/label_card.h"
#include "preview/geometry/layer_now.h"
#include "preview/geometry/picture_cache.h"
#include "preview/widget/preview_widget.h"
#include "preview/geometry/shown_text.h"
#include "preview/geometry/source_kinds.h"

namespace tandra {
namespace {

constexpr int kDrawnSceneDepth = 16;

// The frame a picture layer shows when its picture is missing: a dashed outline with the
// message in the middle.
void drawMissingPicture(QPainter& painter, const QRectF& rect, const QString& message) {
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.drawText(rect, Qt::AlignCenter, message);
}

// One aurora band along an edge: the palette running along it, fading from the edge inwards.
void drawAuroraBand(QImage& target, const QRectF& band, Qt::Edge edge, const QList<QColor>& palette,
                    double intensity) {
    QImage layer(target.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool across = edge == Qt::TopEdge || edge == Qt::BottomEdge;
    QLinearGradient along = across ? QLinearGradient(band.topLeft(), band.topRight())
                                   : QLinearGradient(band.topLeft(), band.bottomLeft());
    for (qsizetype i = 0; i < palette.size(); ++i) {
        along.setColorAt(static_cast<double>(i) / static_cast<double>(palette.size() - 1),
                         palette.at(i));
    }
    painter.fillRect(band, along);
    QPointF from;
    QPointF to;
    switch (edge) {
        case Qt::BottomEdge:
            from = {band.left(), band.bottom()};
            to = band.topLeft();
            break;
        case Qt::TopEdge:
            from = band.topLeft();
            to = {band.left(), band.bottom()};
            break;
        case Qt::LeftEdge:
            from = band.topLeft();
            to = band.topRight();
            break;
        case Qt::RightEdge:
            from = band.topRight();
            to = band.topLeft();
            break;
    }
    QLinearGradient fade(from, to);
    fade.setColorAt(0, QColor(0, 0, 0, static_cast<int>(std::lround(intensity * 255))));
    fade.setColorAt(1, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(band, fade);
    painter.end();
    QPainter onto(&target);
    onto.setCompositionMode(QPainter::CompositionMode_Plus);
    onto.drawImage(0, 0, layer);
}

}  // namespace

QImage PreviewWidget::auroraImage(const QJsonObject& source, QSizeF size) {
    const int width = std::clamp(
        static_cast<int>(std::lround(144 * size.width() / std::max(size.height(), 1e-9))), 16, 512);
    const int height = 144;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QJsonObject values = source.value("props").toObject().value("values").toObject();
    QList<QColor> palette;
    for (const QJsonValue& name : values.value("palette").toObject().value("v").toArray()) {
        palette << QColor(name.toString());
    }
    if (palette.size() < 2) {
        palette = {QColor("#d4af37"), QColor("#3cf2a0"), QColor("#19c9c0"), QColor("#2f86ff")};
    }
    const QString edges =
        values.value("edges").toObject().value("v").toString(QStringLiteral("bottom"));
    const double reach = std::min(values.value("reach").toObject().value("v").toDouble(0.5), 1.0);
    const double intensity =
        std::clamp(values.value("intensity").toObject().value("v").toDouble(0.85), 0.0, 1.0);
    const double t = std::min(width, height) * std::max(reach, 0.05);
    const struct {
        const char* name;
        Qt::Edge edge;
        QRectF band;
    } bands[] = {{"bottom", Qt::BottomEdge, QRectF(0, height - t, width, t)},
                 {"top", Qt::TopEdge, QRectF(0, 0, width, t)},
                 {"left", Qt::LeftEdge, QRectF(0, 0, t, height)},
                 {"right", Qt::RightEdge, QRectF(width - t, 0, t, height)}};
    for (const auto& band : bands) {
        if (edges == QLatin1String("all") || edges == QLatin1String(band.name)) {
            drawAuroraBand(image, band.band, band.edge, palette, intensity);
        }
    }
    return image;
}

void PreviewWidget::drawScene(QPainter& painter, const QString& sceneId, int depth, QSizeF size) {
    if (depth > kDrawnSceneDepth) {
        return;
    }
    const QJsonArray items = geometry_.layoutItems(sceneId);
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject item = asDragged(items.at(i).toObject());
        if (placeholdersOnly_ && !placeholderItems_.contains(item.value("id").toString())) {
            continue;
        }
        if (!isPictureItem(item) || !item.value("visible").toBool(true)) {
            continue;
        }
        if (!clippedToBelow(items, i)) {
            drawItem(painter, item, depth, size);
            continue;
        }
        // Clipped to the layer below: only where that layer's picture lies.
        const QJsonObject base = asDragged(items.at(clipBase(items, i)).toObject());
        if (!base.value("visible").toBool(true)) {
            continue;
        }
        const LayerPlacement p = geometry_.placementTransform(base, size);
        if (!p.valid) {
            continue;
        }
        QPainterPath clip;
        clip.addPolygon(p.transform.map(QPolygonF(p.sourceRect)));
        clip.closeSubpath();
        painter.save();
        painter.setClipPath(clip, Qt::IntersectClip);
        drawItem(painter, item, depth, size);
        painter.restore();
    }
}

void PreviewWidget::drawItem(QPainter& painter, const QJsonObject& item, int depth, QSizeF size) {
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return;
    }
    painter.save();
    painter.setTransform(p.transform, true);
    const QJsonObject content = item.value("content").toObject();
    const bool nested = content.value("kind").toString() == "scene";
    // A nested scene is drawn whole, moved by its crop: the layer's box is what cuts it.
    if (nested || p.sourceRect != QRectF(QPointF(0, 0), p.contentSize)) {
        painter.setClipRect(p.sourceRect, Qt::IntersectClip);
    }
    if (nested) {
        const QString inner = content.value("scene").toString();
        const QSizeF s = geometry_.frameSize(inner);
        painter.setTransform(geometry_.nestedContentTransform(item, size), true);
        painter.setClipRect(QRectF(0, 0, s.width() / s.height(), 1), Qt::IntersectClip);
        drawScene(painter, inner, depth + 1, s);
        painter.restore();
        return;
    }
    const QJsonObject own = core_.readers().source(content.value("source").toString());
    const QJsonObject resolved = resolveShownSource(core_.readers(), own);
    const QJsonObject& source = resolved.isEmpty() ? own : resolved;
    const QString type = source.value("type_id").toString();
    const bool live = isLiveSizedType(type) && liveSize(source.value("id").toString(), nullptr);
    // Over a picture, what the renderer shows is left to it.
    if (placeholdersOnly_ && (drawnTypeHere(type) || live)) {
        painter.restore();
        return;
    }
    const double ref = geometry_.referenceHeight();
    const double px = ref * size.height();
    painter.scale(1 / px, 1 / px);
    const QRectF area(0, 0, px * p.contentSize.width(), px * p.contentSize.height());
    if (type == "tandra.color") {
        painter.fillRect(area, valueColor(source, "color", Qt::white));
    } else if (type == "tandra.blur_box") {
        QColor tint = valueColor(source, "tint", Qt::white);
        const double amount =
            std::clamp(valueFloat(source, "tint_amount", 0) * 0.6 + 0.15, 0.15, 0.75);
        const double opacity = std::clamp(valueFloat(source, "opacity", 1), 0.0, 1.0);
        tint.setAlphaF(static_cast<float>(opacity * amount));
        painter.setPen(Qt::NoPen);
        painter.fillPath(lookShapePath(area, item.value("look").toObject(), 1), tint);
    } else if (type == "tandra.aurora") {
        painter.drawImage(area, auroraImage(source, area.size()));
    } else if (type == "tandra.image") {
        if (!(skipVaryingImages_ && imageVariesWhenShown(source))) {
            drawPicture(painter, area, item, source);
        }
    } else if (type == "tandra.slideshow") {
        const QStringList files = slideshowFiles(source);
        const QImage picture = files.isEmpty() ? QImage() : pictureAt(files.first());
        if (picture.isNull()) {
            drawMissingPicture(painter, area,
                               files.isEmpty() ? tr("No pictures yet") : tr("Picture not found"));
        } else {
            QSizeF fitted = picture.size();
            fitted.scale(area.size(), Qt::KeepAspectRatio);
            painter.drawImage(
                QRectF(area.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted),
                picture);
        }
    } else if (isTextType(type)) {
        drawText(painter, area, source, ref);
    } else if (!placeholdersOnly_ || placeholderLabels() ||
               item.value("id").toString() == selectedItem_) {
        const QString note = isLiveSizedType(type) ? liveSourceNote(source.value("id").toString())
                                                   : labelCardNote(type);
        drawLabelCard(painter, area,
                      source.value("name").toString() + '\n' + shortenQuotedPaths(note), ref);
    }
    painter.restore();
}

void PreviewWidget::drawPicture(QPainter& painter, const QRectF& area, const QJsonObject& item,
                                const QJsonObject& source) {
    const QImage picture = pictureAt(valueText(source, "file"));
    if (picture.isNull()) {
        drawMissingPicture(painter, area, tr("Image not found"));
        return;
    }
    // The layer's crop (as it stands now, while it moves) cuts the picture's edges.
    const QJsonObject crop = itemNow(item).value("crop").toObject();
    const double left = crop.value("left").toDouble(0);
    const double top = crop.value("top").toDouble(0);
    painter.drawImage(area, picture,
                      QRectF(left, top, picture.width() - left - crop.value("right").toDouble(0),
                             picture.height() - top - crop.value("bottom").toDouble(0)));
}

void PreviewWidget::drawText(QPainter& painter, const QRectF& area, const QJsonObject& source,
                             double ref) {
    QFont font = sourceFont(source, ref);
    painter.setPen(valueColor(source, "color", Qt::white));
    const QString align = valueText(source, "align");
    const Qt::Alignment horizontal = align == "center"  ? Qt::AlignHCenter
                                     : align == "right" ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    double fittedSize = 0;
    QString fitted;
    if (fitTextBox(source, ref, &fittedSize, &fitted)) {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(fittedSize))));
        const QString valign = valueText(source, "valign");
        const Qt::Alignment vertical = valign == "middle"   ? Qt::AlignVCenter
                                       : valign == "bottom" ? Qt::AlignBottom
                                                            : Qt::AlignTop;
        painter.setFont(font);
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        painter.drawText(area, horizontal | vertical | Qt::TextWordWrap, fitted);
        painter.restore();
        return;
    }
    painter.setFont(font);
    painter.drawText(area, horizontal | Qt::AlignTop, sourceDisplayText(source));
}

void PreviewWidget::drawLabelCard(QPainter& painter, const QRectF& rect, const QString& label,
                                  double ref) {
    // One card per label, size in device pixels and reference height, drawn once and reused.
    const double e = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(rect.width() * e))),
                       std::max(1, static_cast<int>(std::ceil(rect.height() * e))));
    const QString key = QStringLiteral("%1|%2x%3|%4")
                            .arg(label)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ref, 0, 'f', 3);
    auto cached = labelCards_.constFind(key);
    QImage card;
    if (cached != labelCards_.constEnd()) {
        card = *cached;
    } else {
        card = labelCardImage(rect.size(), pixels, label, ref, painter.renderHints());
        if (!card.isNull()) {
            if (labelCards_.size() > 64) {
                labelCards_.clear();
            }
            labelCards_.insert(key, card);
        }
    }
    if (!card.isNull()) {
        painter.drawImage(rect, card);
    }
}

}  // namespace tandra
