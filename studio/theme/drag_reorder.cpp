#include "theme/drag_reorder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace tandra {

DragReorder::DragReorder(QObject* parent, Qt::Orientation orientation)
    : QObject(parent), orientation_(orientation) {}

void DragReorder::addRow(QObject* object, const QString& id, QObject* handle) {
    if (object == nullptr || rows_.contains(object) || containers_.contains(object)) {
        return;
    }
    if (id.isEmpty() && handle == nullptr) {
        containers_.insert(object, id);
        connect(object, &QObject::destroyed, this,
                [this, object] { containers_.remove(object); });
        return;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return;
    }
    rows_.insert(object, Row{id, nullptr});
    connect(object, &QObject::destroyed, this, [this, object] { rows_.remove(object); });
    if (handle != nullptr) {
        handles_.insert(handle, widget);
        handle->installEventFilter(this);
        connect(handle, &QObject::destroyed, this, [this, handle] { handles_.remove(handle); });
    }
}

void DragReorder::addZone(QBoxLayout* layout, const QString& key) {
    if (layout == nullptr || containers_.contains(layout)) {
        return;
    }
    containers_.insert(layout, key);
    connect(layout, &QObject::destroyed, this, [this, layout] { containers_.remove(layout); });
}

void DragReorder::clear() {
    for (auto it = handles_.cbegin(); it != handles_.cend(); ++it) {
        it.key()->removeEventFilter(this);
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
    }
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        it.key()->removeEventFilter(this);
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
    }
    for (auto it = containers_.cbegin(); it != containers_.cend(); ++it) {
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
    }
    handles_.clear();
    rows_.clear();
    containers_.clear();
    pressed_ = nullptr;
    dragged_ = nullptr;
    startIndex_ = -1;
}

QString DragReorder::draggedId() const {
    return dragged_ != nullptr ? rows_.value(dragged_.data()).id : QString();
}

void DragReorder::track(QWidget* row, const QString& rowId, QBoxLayout* layout,
                        const QList<QWidget*>& handles) {
    if (row == nullptr || layout == nullptr) {
        return;
    }
    addRow(layout, {}, nullptr);
    addRow(row, rowId, nullptr);
    rows_[row] = Row{rowId, layout};
    for (QWidget* handle : handles) {
        if (handle != nullptr && !handles_.contains(handle)) {
            handles_.insert(handle, row);
            handle->installEventFilter(this);
            connect(handle, &QObject::destroyed, this,
                    [this, handle] { handles_.remove(handle); });
        }
    }
    row->installEventFilter(this);
}

QList<QWidget*> DragReorder::rowsOf(QBoxLayout* layout) const {
    QList<QWidget*> out;
    if (layout == nullptr) {
        return out;
    }
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (widget != nullptr && rows_.contains(widget) && rows_.value(widget).layout == layout) {
            out << widget;
        }
    }
    return out;
}

int DragReorder::indexAmong(QBoxLayout* layout, QWidget* row) const {
    return static_cast<int>(rowsOf(layout).indexOf(row));
}

QString DragReorder::containerId(QBoxLayout* layout) const {
    return containers_.value(layout);
}

bool DragReorder::eventFilter(QObject* watched, QEvent* event) {
    if (QWidget* row = handles_.value(watched)) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton) {
                    press(row, mouse->globalPosition().toPoint());
                    return true;
                }
                break;
            }
            case QEvent::MouseMove:
                if (pressed_ != nullptr) {
                    follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                    return true;
                }
                break;
            case QEvent::MouseButtonRelease:
                if (pressed_ != nullptr &&
                    static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    drop();
                    return true;
                }
                break;
            default:
                break;
        }
    }
    if (event->type() == QEvent::KeyPress && rows_.contains(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::AltModifier) {
            const int delta = (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left)     ? -1
                              : (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right) ? 1
                                                                                            : 0;
            if (delta != 0 && keyMove(static_cast<QWidget*>(watched), delta)) {
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void DragReorder::press(QWidget* row, const QPoint& global) {
    pressed_ = row;
    pressedAt_ = global;
    startIndex_ = indexAmong(rows_.value(row).layout, row);
}

void DragReorder::follow(const QPoint& global) {
    QWidget* row = pressed_;
    QBoxLayout* layout = rows_.value(row).layout;
    if (row == nullptr || layout == nullptr || startIndex_ < 0) {
        return;
    }
    if (dragged_ == nullptr) {
        if ((global - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        dragged_ = row;
    }
    // The row moves in its layout to where the pointer is: before the first other row whose
    // middle lies past the pointer.
    const QList<QWidget*> rows = rowsOf(layout);
    int target = 0;
    for (QWidget* other : rows) {
        if (other == row) {
            continue;
        }
        const QPoint middle = other->mapToGlobal(other->rect().center());
        const int pointer = orientation_ == Qt::Vertical ? global.y() : global.x();
        const int mark = orientation_ == Qt::Vertical ? middle.y() : middle.x();
        if (pointer > mark) {
            ++target;
        }
    }
    if (target != indexAmong(layout, row)) {
        place(row, target);
    }
}

void DragReorder::place(QWidget* row, int index) {
    QBoxLayout* layout = rows_.value(row).layout;
    layout->removeWidget(row);
    const QList<QWidget*> rows = rowsOf(layout);
    index = std::clamp(index, 0, static_cast<int>(rows.size()));
    // The layout position: that of the row now at `index` among the others, else after the last.
    const int at = index < rows.size() ? layout->indexOf(rows.at(index))
                   : rows.isEmpty()    ? layout->count()
                                       : layout->indexOf(rows.last()) + 1;
    layout->insertWidget(at, row);
    // Laid out now, so the next pointer move measures the rows where they show.
    if (QWidget* host = layout->parentWidget(); host != nullptr && host->layout() != nullptr) {
        host->layout()->activate();
    }
}

void DragReorder::drop() {
    QPointer<QWidget> row = pressed_;
    const bool dragging = dragged_ != nullptr;
    pressed_ = nullptr;
    dragged_ = nullptr;
    if (!dragging || row == nullptr) {
        return;
    }
    const Row entry = rows_.value(row);
    const int now = indexAmong(entry.layout, row);
    const int from = std::exchange(startIndex_, -1);
    // The row goes back: its new place comes with the owner's edit.
    if (now != from && from >= 0) {
        place(row, from);
    }
    if (now >= 0 && now != from) {
        emit moved(entry.id, containerId(entry.layout), now);
    }
    emit dragFinished();
}

bool DragReorder::keyMove(QWidget* row, int delta) {
    const Row entry = rows_.value(row);
    const int from = indexAmong(entry.layout, row);
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= rowsOf(entry.layout).size()) {
        return false;
    }
    emit moved(entry.id, containerId(entry.layout), to);
    return true;
}

}  // namespace tandra
