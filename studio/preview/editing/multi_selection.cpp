// Several layers of the edited scene selected at once: which they are, which of them can move,
// the rectangle around them, and their marks (each outline, the group's dashed frame with its
// corner handles and the badge that counts them).

#include <QFontMetricsF>
#include <QJsonArray>
#include <QPainter>
#include <QSet>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QColor token(const char* name) {
    return ThemeManager::instance().color(QString::fromLatin1(name));
}

}  // namespace

QJsonObject PreviewWidget::editedItem(const QString& itemId) const {
    for (const QJsonValue& value : editSpaceItems()) {
        if (value.toObject().value("id").toString() == itemId) {
            return value.toObject();
        }
    }
    return {};
}

QPolygonF PreviewWidget::itemPolygon(const QJsonObject& item) const {
    const LayerPlacement p = geometry_.placementTransform(item, editSpaceSize());
    if (!p.valid) {
        return {};
    }
    return (p.transform * canvasToWidget()).map(QPolygonF(p.sourceRect)).mid(0, 4);
}

QStringList PreviewWidget::selectedHere() const {
    const QStringList shared = core_.layerSelection();
    if (shared.size() < 2) {
        return {};
    }
    QSet<QString> here;
    for (const QJsonValue& value : editSpaceItems()) {
        here.insert(value.toObject().value("id").toString());
    }
    QStringList result;
    for (const QString& id : shared) {
        if (here.contains(id)) {
            result.append(id);
        }
    }
    return result.size() >= 2 ? result : QStringList();
}

QStringList PreviewWidget::movableSelection() const {
    QStringList result;
    for (const QString& id : selectedHere()) {
        const QJsonObject item = editedItem(id);
        if (!item.isEmpty() && !item.value("locked").toBool(false) &&
            item.value("content").toObject().value("kind").toString() != "divider" &&
            item.value("placement").toObject().value("kind").toString() != "full_canvas") {
            result.append(id);
        }
    }
    return result;
}

void PreviewWidget::drawMultiSelection(QPainter& painter, const QStringList& ids) {
    painter.save();
    const QColor selection = token("color.preview.selection");
    painter.setPen(QPen(selection, 1.5));
    painter.setBrush(Qt::NoBrush);
    for (const QString& id : ids) {
        const QJsonObject item = editedItem(id);
        if (!item.isEmpty() &&
            item.value("content").toObject().value("kind").toString() != "divider") {
            painter.drawPolygon(itemPolygon(item));
        }
    }
    const QRectF group = selectionBounds();
    if (!group.isNull()) {
        painter.setPen(QPen(selection, 1, Qt::DashLine));
        painter.drawRect(group);
        if (movableSelection().size() > 1) {
            painter.setPen(QPen(selection, 1.5));
            painter.setBrush(token("color.preview.handle"));
            for (const QPointF& at :
                 {group.topLeft(), group.topRight(), group.bottomRight(), group.bottomLeft()}) {
                painter.drawRect(QRectF(at - QPointF(4, 4), QSizeF(8, 8)));
            }
        }
        QFont font = painter.font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        const QString count = tr("%n layers", nullptr, static_cast<int>(ids.size()));
        const QRectF badge(group.left(), group.top() - 24,
                           QFontMetricsF(font).horizontalAdvance(count) + 14, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(selection);
        painter.drawRoundedRect(badge, 5, 5);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, count);
    }
    painter.restore();
}

}  // namespace tandra
