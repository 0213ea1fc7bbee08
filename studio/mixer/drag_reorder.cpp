#include "mixer/drag_reorder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QWidget>

namespace tandra {

DragReorder::DragReorder(QObject* parent, Qt::Orientation direction)
    : QObject(parent), direction_(direction) {}

void DragReorder::clear() {
    if (dragging_) {
        dragging_ = false;
        emit dragFinished();
    }
    pressedId_.clear();
    for (const QPointer<QWidget>& grip : gripWidgets_) {
        if (grip) {
            grip->removeEventFilter(this);
            grip->unsetCursor();
        }
    }
    gripWidgets_.clear();
    grips_.clear();
    rows_.clear();
    zones_.clear();
}

void DragReorder::addZone(QBoxLayout* zone, const QString& key, QObject* /*owner*/) {
    if (zone != nullptr && !zones_.contains(zone)) {
        zones_.insert(zone, key);
    }
}

void DragReorder::track(QWidget* row, const QString& id, QBoxLayout* zone,
                        const QList<QWidget*>& grips) {
    if (row == nullptr || zone == nullptr) {
        return;
    }
    addZone(zone, QString());
    rows_.append({row, id, zone});
    for (QWidget* grip : grips) {
        if (grip == nullptr || grips_.contains(grip)) {
            continue;
        }
        grips_.insert(grip, id);
        gripWidgets_.append(grip);
        grip->setCursor(Qt::OpenHandCursor);
        grip->installEventFilter(this);
    }
}

int DragReorder::indexAt(const Row& dragged, const QPoint& global) const {
    // The place before the first shown row whose middle is past the pointer; rows hidden before
    // it keep their places in the container.
    int index = 0;
    for (const Row& row : rows_) {
        if (row.zone != dragged.zone || row.id == dragged.id || !row.widget) {
            continue;
        }
        if (row.widget->isVisible()) {
            const QPoint centre = row.widget->mapToGlobal(row.widget->rect().center());
            const bool past =
                direction_ == Qt::Horizontal ? centre.x() >= global.x() : centre.y() >= global.y();
            if (past) {
                return index;
            }
        }
        ++index;
    }
    return index;
}

void DragReorder::finish(const QPoint& global, bool drop) {
    const bool wasDragging = dragging_;
    dragging_ = false;
    const QString id = pressedId_;
    pressedId_.clear();
    if (!wasDragging) {
        return;
    }
    for (QObject* grip : grips_.keys()) {
        if (auto* widget = qobject_cast<QWidget*>(grip)) {
            widget->setCursor(Qt::OpenHandCursor);
        }
    }
    if (drop) {
        for (const Row& row : rows_) {
            if (row.id == id) {
                emit moved(id, zones_.value(row.zone), indexAt(row, global));
                break;
            }
        }
    }
    emit dragFinished();
}

bool DragReorder::eventFilter(QObject* watched, QEvent* event) {
    const auto grip = grips_.constFind(watched);
    if (grip == grips_.constEnd()) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) {
                return false;
            }
            pressedId_ = grip.value();
            pressedAt_ = mouse->globalPosition().toPoint();
            dragging_ = false;
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (pressedId_.isEmpty() || !(mouse->buttons() & Qt::LeftButton)) {
                return false;
            }
            const QPoint at = mouse->globalPosition().toPoint();
            if (!dragging_ &&
                (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
                dragging_ = true;
                if (auto* widget = qobject_cast<QWidget*>(watched)) {
                    widget->setCursor(Qt::ClosedHandCursor);
                }
            }
            return dragging_;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) {
                return false;
            }
            const bool consumed = dragging_;
            finish(mouse->globalPosition().toPoint(), true);
            return consumed;
        }
        default:
            return false;
    }
}

}  // namespace tandra
