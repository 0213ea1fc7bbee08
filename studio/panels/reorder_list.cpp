#include "panels/reorder_list.h"

#include <QDropEvent>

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

}  // namespace tandra
