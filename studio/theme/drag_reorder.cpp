#include "theme/drag_reorder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "theme/drag_handle.h"

namespace tandra {
namespace {

constexpr char kRowProperty[] = "tandra.reorderRow";

// Hidden on purpose: a row of an owner not shown yet still counts.
bool hiddenRow(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
           widget->testAttribute(Qt::WA_WState_Hidden);
}

void relayout(QBoxLayout* layout) {
    if (layout == nullptr) {
        return;
    }
    if (QWidget* host = layout->parentWidget(); host != nullptr && host->layout() != nullptr) {
        host->layout()->activate();
    }
}

}  // namespace

DragReorder::DragReorder(QObject* parent, Qt::Orientation orientation)
    : QObject(parent), orientation_(orientation) {}

DragReorder::~DragReorder() { endDrag(false); }

void DragReorder::addGroup(QBoxLayout* layout, const QString& key, QWidget* area) {
    if (layout == nullptr || groupIndexOf(layout) >= 0) {
        return;
    }
    groups_.append(RowGroup{layout, key, area});
}

int DragReorder::groupIndexOf(const QBoxLayout* layout) const {
    for (qsizetype i = 0; i < groups_.size(); ++i) {
        if (groups_[i].layout != nullptr && groups_[i].layout == layout) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const DragReorder::TrackedRow* DragReorder::trackedOf(const QWidget* row) const {
    for (const TrackedRow& tracked : tracked_) {
        if (tracked.row != nullptr && tracked.row == row) {
            return &tracked;
        }
    }
    return nullptr;
}

void DragReorder::track(QWidget* row, const QString& rowId, QBoxLayout* layout,
                        const QList<QWidget*>& grips) {
    if (row == nullptr || layout == nullptr) {
        return;
    }
    int group = groupIndexOf(layout);
    if (group < 0) {
        addGroup(layout, QString());
        group = static_cast<int>(groups_.size() - 1);
    }
    tracked_.removeIf([](const TrackedRow& tracked) { return tracked.row == nullptr; });
    DragHandle* handle = nullptr;
    for (QWidget* grip : grips) {
        if (auto* one = qobject_cast<DragHandle*>(grip)) {
            handle = one;
        }
    }
    bool known = false;
    for (TrackedRow& tracked : tracked_) {
        if (tracked.row == row) {
            tracked.id = rowId;
            tracked.group = group;
            known = true;
        }
    }
    if (!known) {
        tracked_.append(TrackedRow{row, rowId, group});
        // Alt and an arrow while the focus is inside the row.
        row->installEventFilter(this);
    }
    for (QWidget* grip : grips) {
        if (grip == nullptr || grips_.contains(grip)) {
            continue;
        }
        grips_.insert(grip);
        grip->setProperty(kRowProperty, QVariant::fromValue<QObject*>(row));
        grip->installEventFilter(this);
        if (!grip->testAttribute(Qt::WA_SetCursor)) {
            grip->setCursor(Qt::OpenHandCursor);
        }
        connect(grip, &QObject::destroyed, this, [this](QObject* gone) { grips_.remove(gone); });
    }
    if (!focusId_.isEmpty() && focusId_ == rowId && !focusDeadline_.hasExpired()) {
        focusId_.clear();
        if (handle != nullptr) {
            keepFocusOn(handle);
        }
    }
}

void DragReorder::keepFocusOn(QWidget* handle) {
    // Once the owner shows the rebuilt row, its grip takes the focus, so the next Alt+arrow
    // moves the same row on; a grip that never shows is given up after 40 tries.
    auto* timer = new QTimer(handle);
    timer->setInterval(0);
    auto tries = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, handle, [timer, handle, tries] {
        timer->setInterval(15);
        if (handle->isVisible()) {
            handle->setFocus(Qt::OtherFocusReason);
            timer->stop();
            timer->deleteLater();
        } else if (++*tries >= 40) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void DragReorder::clear() {
    endDrag(false);
    pressedRow_ = nullptr;
    pressedAt_ = QPoint();
    for (QObject* grip : std::as_const(grips_)) {
        grip->removeEventFilter(this);
        disconnect(grip, &QObject::destroyed, this, nullptr);
    }
    for (const TrackedRow& tracked : std::as_const(tracked_)) {
        if (tracked.row != nullptr) {
            tracked.row->removeEventFilter(this);
        }
    }
    grips_.clear();
    tracked_.clear();
    groups_.clear();
}

QList<QWidget*> DragReorder::visibleRows(int group, const QWidget* exclude) const {
    QList<QWidget*> out;
    if (group < 0 || group >= groups_.size() || groups_[group].layout == nullptr) {
        return out;
    }
    QBoxLayout* layout = groups_[group].layout;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (widget == nullptr || widget == exclude || hiddenRow(widget)) {
            continue;
        }
        const TrackedRow* tracked = trackedOf(widget);
        if (tracked != nullptr && tracked->group == group) {
            out << widget;
        }
    }
    return out;
}

bool DragReorder::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (drag_.row != nullptr && type == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endDrag(false);
        return true;
    }
    const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                            type == QEvent::MouseButtonRelease ||
                            type == QEvent::MouseButtonDblClick;
    if (mouseEvent && grips_.contains(watched)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const auto global = [mouse] { return mouse->globalPosition().toPoint(); };
        if (drag_.row != nullptr) {
            switch (type) {
                case QEvent::MouseMove:
                    updateDrag(global());
                    return true;
                case QEvent::MouseButtonRelease:
                    updateDrag(global());
                    endDrag(true);
                    return true;
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonDblClick:
                    return true;
                default:
                    break;
            }
        } else {
            switch (type) {
                case QEvent::MouseButtonPress:
                    if (mouse->button() == Qt::LeftButton) {
                        pressedRow_ = qobject_cast<QWidget*>(
                            watched->property(kRowProperty).value<QObject*>());
                        pressedAt_ = global();
                        return true;
                    }
                    break;
                case QEvent::MouseMove:
                    if (pressedRow_ != nullptr && (mouse->buttons() & Qt::LeftButton)) {
                        if ((global() - pressedAt_).manhattanLength() >=
                            QApplication::startDragDistance()) {
                            beginDrag(pressedRow_, global());
                        }
                        return true;
                    }
                    break;
                case QEvent::MouseButtonRelease:
                    if (pressedRow_ != nullptr) {
                        pressedRow_ = nullptr;
                        pressedAt_ = QPoint();
                        return true;
                    }
                    break;
                default:
                    break;
            }
        }
    }
    if (type == QEvent::KeyPress && drag_.row == nullptr) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::AltModifier) {
            const int delta = (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left)     ? -1
                              : (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right) ? 1
                                                                                            : 0;
            const TrackedRow* tracked = trackedOf(qobject_cast<QWidget*>(watched));
            if (delta != 0 && tracked != nullptr && moveBy(tracked->id, delta)) {
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void DragReorder::beginDrag(QWidget* row, const QPoint& global) {
    const TrackedRow* tracked = trackedOf(row);
    if (tracked == nullptr || !row->isVisible() || row->window() == nullptr) {
        return;
    }
    QBoxLayout* layout = groups_.value(tracked->group).layout;
    if (layout == nullptr || layout->indexOf(row) < 0) {
        return;
    }
    drag_.row = row;
    drag_.id = tracked->id;
    drag_.origin = {tracked->group,
                    static_cast<int>(visibleRows(tracked->group, nullptr).indexOf(row))};
    drag_.target = drag_.origin;
    drag_.originAt = layout->indexOf(row);
    drag_.shownIn = layout;
    pressedRow_ = nullptr;
    pressedAt_ = QPoint();
    // Escape is heard wherever the focus is.
    QCoreApplication::instance()->installEventFilter(this);
    if (scrollTimer_ == nullptr) {
        scrollTimer_ = new QTimer(this);
        scrollTimer_->setInterval(16);
        connect(scrollTimer_, &QTimer::timeout, this, &DragReorder::autoScroll);
    }
    scrollTimer_->start();
    emit dragStarted(drag_.id);
    updateDrag(global);
}

DragReorder::Place DragReorder::targetAt(const QPoint& probe) const {
    Place best{-1, -1};
    double nearest = 1e18;
    for (qsizetype g = 0; g < groups_.size(); ++g) {
        const RowGroup& group = groups_[g];
        if (group.layout == nullptr) {
            continue;
        }
        QWidget* widget = group.area != nullptr ? group.area.data() : group.layout->parentWidget();
        if (widget == nullptr || !widget->isVisible()) {
            continue;
        }
        QRect rect = group.area != nullptr
                         ? QRect(group.area->mapToGlobal(QPoint(0, 0)), group.area->size())
                         : QRect(widget->mapToGlobal(group.layout->geometry().topLeft()),
                                 group.layout->geometry().size());
        if (rect.isEmpty()) {
            rect = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        }
        const double dx = std::max({probe.x() - rect.right(), rect.left() - probe.x(), 0});
        const double dy = std::max({probe.y() - rect.bottom(), rect.top() - probe.y(), 0});
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            best = {static_cast<int>(g), 0};
        }
    }
    if (best.first < 0) {
        return best;
    }
    const bool vertical = orientation_ == Qt::Vertical;
    for (QWidget* other : visibleRows(best.first, drag_.row)) {
        const QPoint middle = other->mapToGlobal(QPoint(other->width() / 2, other->height() / 2));
        if ((vertical ? middle.y() : middle.x()) < (vertical ? probe.y() : probe.x())) {
            ++best.second;
        }
    }
    return best;
}

void DragReorder::updateDrag(const QPoint& global) {
    if (drag_.row == nullptr) {
        return;
    }
    drag_.lastPos = global;
    const Place target = targetAt(global);
    if (target.first >= 0 && target != drag_.target) {
        showAt(target);
    }
}

void DragReorder::showAt(const Place& place) {
    QBoxLayout* to = groups_.value(place.first).layout;
    QWidget* row = drag_.row;
    if (to == nullptr || row == nullptr) {
        return;
    }
    // Where the row stands: before the other row now at that index, else after the last, else
    // before the closing stretch of an empty group.
    const QList<QWidget*> rows = visibleRows(place.first, row);
    if (drag_.shownIn != nullptr) {
        drag_.shownIn->removeWidget(row);
    }
    int at = 0;
    if (place.second < rows.size()) {
        at = to->indexOf(rows.at(place.second));
    } else if (!rows.isEmpty()) {
        at = to->indexOf(rows.last()) + 1;
    } else {
        at = to->count();
        while (at > 0 && to->itemAt(at - 1)->spacerItem() != nullptr) {
            --at;
        }
    }
    const QPointer<QBoxLayout> from = drag_.shownIn;
    to->insertWidget(at, row);
    row->show();
    drag_.shownIn = to;
    drag_.target = place;
    relayout(from);
    relayout(to);
}

void DragReorder::endDrag(bool commit) {
    if (drag_.row == nullptr) {
        return;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    if (scrollTimer_ != nullptr) {
        scrollTimer_->stop();
    }
    const DragState ended = drag_;
    drag_ = DragState{};
    // The row goes back: its new place comes with the owner's edit.
    QBoxLayout* home = groups_.value(ended.origin.first).layout;
    if (home != nullptr && (ended.shownIn != home || home->indexOf(ended.row) != ended.originAt)) {
        if (ended.shownIn != nullptr) {
            ended.shownIn->removeWidget(ended.row);
        }
        home->insertWidget(ended.originAt, ended.row);
        ended.row->show();
        relayout(ended.shownIn);
        relayout(home);
    }
    const bool changed = commit && ended.target.first >= 0 && ended.target != ended.origin;
    if (changed) {
        emit moved(ended.id, groups_.value(ended.target.first).key, ended.target.second);
    }
    emit dragFinished();
}

void DragReorder::autoScroll() {
    if (drag_.row == nullptr) {
        return;
    }
    QScrollArea* area = nullptr;
    for (QWidget* up = drag_.row->parentWidget(); up != nullptr && area == nullptr;
         up = up->parentWidget()) {
        area = qobject_cast<QScrollArea*>(up);
    }
    if (area == nullptr) {
        return;
    }
    const QWidget* viewport = area->viewport();
    const QRect seen(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    const bool vertical = orientation_ == Qt::Vertical;
    const int lo = vertical ? seen.top() : seen.left();
    const int hi = vertical ? seen.bottom() : seen.right();
    const int p = vertical ? drag_.lastPos.y() : drag_.lastPos.x();
    int step = 0;
    if (p < lo + 32) {
        step = -std::clamp((lo + 32 - p) / 2, 2, 24);
    } else if (p > hi - 32) {
        step = std::clamp((p - (hi - 32)) / 2, 2, 24);
    }
    if (step == 0) {
        return;
    }
    QScrollBar* bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    const int before = bar->value();
    bar->setValue(before + step);
    if (bar->value() != before) {
        // The rows moved under a pointer that did not.
        const Place target = targetAt(drag_.lastPos);
        if (target.first >= 0 && target != drag_.target) {
            showAt(target);
        }
    }
}

bool DragReorder::moveBy(const QString& rowId, int delta) {
    const TrackedRow* tracked = nullptr;
    for (const TrackedRow& one : tracked_) {
        if (one.row != nullptr && one.id == rowId) {
            tracked = &one;
            break;
        }
    }
    if (tracked == nullptr || delta == 0 || drag_.row != nullptr) {
        return false;
    }
    const int group = tracked->group;
    const int from = static_cast<int>(visibleRows(group, nullptr).indexOf(tracked->row.data()));
    const int others = static_cast<int>(visibleRows(group, tracked->row).size());
    const int to = from + delta;
    Place place{group, to};
    if (from < 0) {
        return false;
    }
    if (to < 0 || to > others) {
        const int step = delta < 0 ? -1 : 1;
        int next = group + step;
        while (next >= 0 && next < groups_.size() && groups_[next].layout == nullptr) {
            next += step;
        }
        if (next < 0 || next >= groups_.size()) {
            return false;
        }
        place = {next, delta < 0 ? static_cast<int>(visibleRows(next, tracked->row).size()) : 0};
    }
    focusId_ = rowId;
    focusDeadline_ = QDeadlineTimer(2000, Qt::CoarseTimer);
    emit moved(rowId, groups_[place.first].key, place.second);
    return true;
}

}  // namespace tandra
