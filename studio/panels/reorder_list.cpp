#include "panels/reorder_list.h"

#include <QDropEvent>
#include <QKeyEvent>

namespace tandra {

ReorderList::ReorderList(int idRole, QWidget* parent) : QListWidget(parent), idRole_(idRole) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

void ReorderList::dropEvent(QDropEvent* event) {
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
    emit dropped(dragged->data(idRole_).toString(),
                 target && where != Empty ? target->data(idRole_).toString() : QString(), where);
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
    emit dropped(current->data(idRole_).toString(), item(to)->data(idRole_).toString(),
                 delta < 0 ? Above : Below);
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
