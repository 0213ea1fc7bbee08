#include "theme/reorder_list.h"

#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>

#include "theme/reorder_drop_line.h"
#include "theme/reorder_gutter.h"

namespace tandra {

namespace {

// The bar between rows: 8 px high, centred on the boundary at `y`.
QRect dropBarAround(const QRect& row, int y) {
    return QRect(row.left(), y - 4, row.width(), 8);
}

}  // namespace

ReorderList::ReorderList(int idRole, QWidget* parent)
    : QListWidget(parent),
      idRole_(idRole),
      gutter_(new ReorderGutter(this)),
      dropLine_(new ReorderDropLine(viewport())),
      hoverTimer_(new QTimer(this)) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setSpacing(1);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setViewportMargins(ReorderGutter::kWidth, 0, 0, 0);
    // The hovered row is polled while the cursor is inside: the wheel scrolls rows under a
    // cursor that does not move.
    hoverTimer_->setInterval(60);
    connect(hoverTimer_, &QTimer::timeout, this, &ReorderList::updateHoverRow);
}

bool ReorderList::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            updateHoverRow();
            hoverTimer_->start();
            break;
        case QEvent::Leave:
            hoverTimer_->stop();
            if (hoverRow_ != -1) {
                hoverRow_ = -1;
                gutter_->update();
            }
            break;
        case QEvent::Show:
        case QEvent::LayoutRequest:
            layoutGutter();
            break;
        default:
            break;
    }
    return QListWidget::event(event);
}

void ReorderList::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    layoutGutter();
}

void ReorderList::layoutGutter() {
    const QRect g = viewport()->geometry();
    gutter_->setGeometry(g.left() - ReorderGutter::kWidth, g.top(), ReorderGutter::kWidth,
                         g.height());
    if (dropLine_->isVisible()) {
        dropLine_->setGeometry(viewport()->rect());
    }
}

void ReorderList::scrollContentsBy(int dx, int dy) {
    QListWidget::scrollContentsBy(dx, dy);
    gutter_->update();
}

void ReorderList::updateHoverRow() {
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    int row = -1;
    if (p.y() >= 0 && p.y() < viewport()->height() && p.x() >= -ReorderGutter::kWidth &&
        p.x() < viewport()->width()) {
        const QModelIndex index = indexAt(QPoint(1, p.y()));
        row = index.isValid() ? index.row() : -1;
    }
    if (row != hoverRow_) {
        hoverRow_ = row;
        gutter_->update();
    }
}

void ReorderList::clickRow(int row, const QEvent* event) {
    if (QListWidgetItem* it = item(row)) {
        setCurrentItem(it, selectionCommand(indexFromItem(it), event));
    }
}

void ReorderList::startRowDrag(int row) {
    QListWidgetItem* it = item(row);
    if (it == nullptr || !it->flags().testFlag(Qt::ItemIsDragEnabled)) {
        return;
    }
    // A selected row drags the whole selection with it, as the view's own drags do.
    setCurrentItem(
        it, it->isSelected() ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
    startDrag(defaultDropAction());
}

void ReorderList::dragMoveEvent(QDragMoveEvent* event) {
    QListWidget::dragMoveEvent(event);
    if (!event->isAccepted()) {
        dropLine_->hide();
        return;
    }
    showDropLine(event->position().toPoint());
}

void ReorderList::showDropLine(const QPoint& at) {
    const QModelIndex index = indexAt(at);
    const QRect r = index.isValid() ? visualRect(index) : QRect();
    switch (dropIndicatorPosition()) {
        case QAbstractItemView::OnItem:
            dropLine_->showAt(r, true);
            return;
        case QAbstractItemView::AboveItem:
            dropLine_->showAt(dropBarAround(r, r.top()), false);
            return;
        case QAbstractItemView::BelowItem:
            dropLine_->showAt(dropBarAround(r, r.bottom() + 1), false);
            return;
        case QAbstractItemView::OnViewport:
            break;
    }
    // Empty space below the rows lands after the last one.
    const QListWidgetItem* last = count() > 0 ? item(count() - 1) : nullptr;
    if (last == nullptr) {
        dropLine_->hide();
        return;
    }
    const QRect l = visualItemRect(last);
    dropLine_->showAt(dropBarAround(l, l.bottom() + 1), false);
}

void ReorderList::dragLeaveEvent(QDragLeaveEvent* event) {
    dropLine_->hide();
    QListWidget::dragLeaveEvent(event);
}

void ReorderList::dropEvent(QDropEvent* event) {
    dropLine_->hide();
    const QListWidgetItem* dragged = currentItem();
    if (event->source() != this || !dragged) {
        event->ignore();
        return;
    }
    const QListWidgetItem* target = itemAt(event->position().toPoint());
    int where = Empty;
    switch (dropIndicatorPosition()) {
        case QAbstractItemView::OnItem:
            where = Onto;
            break;
        case QAbstractItemView::AboveItem:
            where = Above;
            break;
        case QAbstractItemView::BelowItem:
            where = Below;
            break;
        case QAbstractItemView::OnViewport:
            where = Empty;
            break;
    }
    // The rows stay as they are: the edit the owner sends brings them back in their new order.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    const int from = row(dragged);
    const int to = target && where != Empty ? row(target) : -1;
    emit dropped(dragged->data(idRole_).toString(),
                 target && where != Empty ? target->data(idRole_).toString() : QString(), where);
    if (movesRows_) {
        moveRow(from, to, where);
    }
}

void ReorderList::moveRow(int from, int target, int where) {
    if (from < 0 || from >= count()) {
        return;
    }
    int to = target < 0 ? count() : (where == Below ? target + 1 : target);
    if (from < to) {
        --to;
    }
    if (to == from) {
        return;
    }
    QSignalBlocker quiet(this);
    QListWidgetItem* moved = takeItem(from);
    insertItem(to, moved);
    setCurrentItem(moved);
    quiet.unblock();
    emit currentRowChanged(to);
    emit reordered();
}

bool ReorderList::moveCurrent(int delta) {
    const QListWidgetItem* current = currentItem();
    if (!current) {
        return false;
    }
    const int to = row(current) + delta;
    if (delta == 0 || to < 0 || to >= count()) {
        return false;
    }
    const int from = row(current);
    emit dropped(current->data(idRole_).toString(), item(to)->data(idRole_).toString(),
                 delta < 0 ? Above : Below);
    if (movesRows_) {
        moveRow(from, to, delta < 0 ? Above : Below);
    }
    return true;
}

void ReorderList::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) &&
        event->modifiers().testFlag(Qt::AltModifier)) {
        // Taken even when nothing can move, so the key never reaches the view's own handling.
        if (dragDropMode() != QAbstractItemView::NoDragDrop) {
            moveCurrent(key == Qt::Key_Up ? -1 : 1);
        }
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace tandra
