#include "theme/reorder_gutter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "theme/reorder_list.h"
#include "theme/reorder_paint.h"

namespace tandra {

ReorderGutter::ReorderGutter(ReorderList* list) : QWidget(list), list_(list) {
    setObjectName(QStringLiteral("ReorderGutter"));
    setCursor(Qt::OpenHandCursor);
    setMouseTracking(true);
    setToolTip(QWidget::tr("Drag to reorder (or Alt+\u2191/\u2193)"));
}

int ReorderGutter::rowAt(int y) const {
    const QModelIndex index = list_->indexAt(QPoint(1, y));
    return index.isValid() ? index.row() : -1;
}

void ReorderGutter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressRow_ = rowAt(static_cast<int>(event->position().y()));
    pressPos_ = event->position().toPoint();
    event->accept();
}

void ReorderGutter::mouseMoveEvent(QMouseEvent* event) {
    if (pressRow_ >= 0 && event->buttons().testFlag(Qt::LeftButton) &&
        (event->position().toPoint() - pressPos_).manhattanLength() >=
            QApplication::startDragDistance()) {
        const int row = pressRow_;
        pressRow_ = -1;
        list_->startRowDrag(row);
        return;
    }
    list_->updateHoverRow();
    QWidget::mouseMoveEvent(event);
}

void ReorderGutter::mouseReleaseEvent(QMouseEvent* event) {
    if (pressRow_ >= 0 && event->button() == Qt::LeftButton) {
        list_->clickRow(pressRow_, event);
    }
    pressRow_ = -1;
    QWidget::mouseReleaseEvent(event);
}

void ReorderGutter::enterEvent(QEnterEvent* event) {
    update();
    QWidget::enterEvent(event);
}

void ReorderGutter::leaveEvent(QEvent* event) {
    update();
    QWidget::leaveEvent(event);
}

void ReorderGutter::paintEvent(QPaintEvent*) {
    const QListWidgetItem* item = list_->item(list_->hoverRow());
    if (item == nullptr || item->isHidden()) {
        return;
    }
    const QRect r = list_->visualItemRect(item);
    if (!r.isValid()) {
        return;
    }
    QColor colour = palette().color(QPalette::Text);
    colour.setAlphaF(underMouse() ? 0.9F : 0.5F);
    QPainter painter(this);
    drawGripDots(painter, QRectF(0, r.top(), width(), r.height()), colour);
}

}  // namespace tandra
