#include "theme/drag_reorder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

#include "theme/drag_handle.h"
#include "theme/reorder_paint.h"

namespace tandra {
namespace {

constexpr char kRowProperty[] = "tandra.reorderRow";

// Hidden on purpose: a row of an owner not shown yet still counts.
bool hiddenRow(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
           widget->testAttribute(Qt::WA_WState_Hidden);
}

constexpr char kSlotName[] = "DragReorderSlot";

// The room that opens where a dragged row would land, as tall (or wide) as the row when open.
class DropSlot : public QWidget {
  public:
    DropSlot(Qt::Orientation orientation, QSize rowSize)
        : orientation_(orientation), rowSize_(rowSize) {
        setObjectName(QLatin1String(kSlotName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (orientation_ == Qt::Vertical) {
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else {
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            setMinimumHeight(rowSize.height());
        }
        setExtent(0);
    }

    int fullExtent() const {
        return orientation_ == Qt::Vertical ? rowSize_.height() : rowSize_.width();
    }
    void setExtent(int extent) {
        extent_ = extent;
        if (orientation_ == Qt::Vertical) {
            setFixedHeight(extent);
        } else {
            setFixedWidth(extent);
        }
        update();
    }
    // Opens to the row's extent or closes to nothing in 140 ms; a closed slot leaves the layout.
    void animateTo(bool open, QBoxLayout* layout) {
        if (animation_ != nullptr) {
            animation_->stop();
        }
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(140);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(extent_);
        animation->setEndValue(open ? fullExtent() : 0);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setExtent(value.toInt()); });
        if (!open) {
            const QPointer<QBoxLayout> from = layout;
            connect(animation, &QAbstractAnimation::finished, this, [this, from] {
                if (from != nullptr) {
                    from->removeWidget(this);
                }
                deleteLater();
            });
        }
        animation_ = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (extent_ < fullExtent() / 2) {
            return;
        }
        QPainter painter(this);
        drawDropSlot(painter, QRectF(rect()), orientation_ == Qt::Vertical,
                     palette().color(QPalette::Highlight));
    }

  private:
    Qt::Orientation orientation_;
    QSize rowSize_;
    int extent_ = 0;
    QPointer<QVariantAnimation> animation_;
};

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
    if (mouseEvent && (grips_.contains(watched) ||
                       (drag_.row != nullptr && ghost_ != nullptr && watched == ghost_))) {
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
                            beginDrag(pressedRow_, pressedAt_, global());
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

void DragReorder::beginDrag(QWidget* row, const QPoint& pressed, const QPoint& now) {
    const TrackedRow* tracked = trackedOf(row);
    QWidget* window = row != nullptr ? row->window() : nullptr;
    if (tracked == nullptr || !row->isVisible() || window == nullptr) {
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
    drag_.grabOffset = QPointF(pressed - row->mapToGlobal(QPoint(0, 0)));
    drag_.lastPos = now;
    pressedRow_ = nullptr;
    pressedAt_ = QPoint();

    // The picture that follows the pointer: the row as the window shows it, framed.
    const QRect inWindow(row->mapTo(window, QPoint(0, 0)), row->size());
    const QPixmap grabbed = window->grab(inWindow);
    QPixmap picture(grabbed.size());
    picture.setDevicePixelRatio(grabbed.devicePixelRatio());
    QColor backdrop = window->palette().color(QPalette::Window);
    backdrop.setAlpha(255);
    picture.fill(backdrop);
    {
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, grabbed);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(row->palette().color(QPalette::Highlight), 1.5, Qt::SolidLine,
                            Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        const QSizeF size = grabbed.deviceIndependentSize();
        painter.drawRoundedRect(QRectF(0.75, 0.75, size.width() - 1.5, size.height() - 1.5), 6,
                                6, Qt::AbsoluteSize);
    }
    auto* ghost = new QLabel(window);
    ghost->setObjectName(QStringLiteral("DragReorderGhost"));
    ghost->setPixmap(picture);
    ghost->resize(row->size());
    ghost->move(inWindow.topLeft());
    auto* shadow = new QGraphicsDropShadowEffect(ghost);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 110));
    ghost->setGraphicsEffect(shadow);
    ghost->show();
    ghost->raise();
    ghost_ = ghost;

    // The row's own place stays open while it is away; the row never moves.
    rowSize_ = row->size();
    auto* slot = new DropSlot(orientation_, rowSize_);
    slot->setExtent(slot->fullExtent());
    layout->insertWidget(layout->indexOf(row), slot);
    openSlot_ = slot;
    row->hide();

    ghost->installEventFilter(this);
    ghost->grabMouse(Qt::ClosedHandCursor);
    // Escape is heard wherever the focus is.
    QCoreApplication::instance()->installEventFilter(this);
    if (scrollTimer_ == nullptr) {
        scrollTimer_ = new QTimer(this);
        scrollTimer_->setInterval(16);
        connect(scrollTimer_, &QTimer::timeout, this, &DragReorder::autoScroll);
    }
    scrollTimer_->start();
    emit dragStarted(drag_.id);
    updateDrag(now);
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
    if (drag_.row == nullptr || ghost_ == nullptr) {
        return;
    }
    drag_.lastPos = global;
    // The picture slides along the rows only; its middle decides where the row lands.
    const QPointF corner = QPointF(global) - drag_.grabOffset;
    QPoint at = ghost_->parentWidget()->mapFromGlobal(QPoint(qRound(corner.x()), qRound(corner.y())));
    if (orientation_ == Qt::Vertical) {
        at.setX(ghost_->x());
    } else {
        at.setY(ghost_->y());
    }
    ghost_->move(at);
    const QPoint ghostAt = ghost_->mapToGlobal(QPoint(0, 0));
    const QPoint probe = orientation_ == Qt::Vertical
                             ? QPoint(global.x(), ghostAt.y() + ghost_->height() / 2)
                             : QPoint(ghostAt.x() + ghost_->width() / 2, global.y());
    const Place target = targetAt(probe);
    if (target.first >= 0) {
        placeSlot(target);
    }
}

void DragReorder::placeSlot(const Place& place) {
    if (place == drag_.target && openSlot_ != nullptr) {
        return;
    }
    QBoxLayout* layout = groups_.value(place.first).layout;
    if (layout == nullptr) {
        return;
    }
    // Before the other row now at that index, else after the last, else before the closing
    // stretch of an empty group.
    const QList<QWidget*> rows = visibleRows(place.first, drag_.row);
    int at = 0;
    if (place.second < rows.size()) {
        at = layout->indexOf(rows.at(place.second));
    } else if (!rows.isEmpty()) {
        at = layout->indexOf(rows.last()) + 1;
    } else {
        at = layout->count();
        while (at > 0 && layout->itemAt(at - 1)->spacerItem() != nullptr) {
            --at;
        }
    }
    if (auto* open = static_cast<DropSlot*>(openSlot_.data())) {
        open->animateTo(false, groups_.value(drag_.target.first).layout);
    }
    auto* slot = new DropSlot(orientation_, rowSize_);
    layout->insertWidget(at, slot);
    slot->show();
    slot->animateTo(true, layout);
    openSlot_ = slot;
    drag_.target = place;
}

void DragReorder::endDrag(bool commit) {
    if (drag_.row == nullptr) {
        return;
    }
    if (scrollTimer_ != nullptr) {
        scrollTimer_->stop();
    }
    QCoreApplication::instance()->removeEventFilter(this);
    if (ghost_ != nullptr) {
        ghost_->releaseMouse();
        ghost_->removeEventFilter(this);
        ghost_->hide();
        ghost_->deleteLater();
        ghost_ = nullptr;
    }
    for (const RowGroup& group : std::as_const(groups_)) {
        if (group.layout == nullptr) {
            continue;
        }
        for (int i = group.layout->count() - 1; i >= 0; --i) {
            QWidget* widget = group.layout->itemAt(i)->widget();
            if (widget != nullptr && widget->objectName() == QLatin1String(kSlotName)) {
                group.layout->removeWidget(widget);
                widget->hide();
                widget->deleteLater();
            }
        }
    }
    openSlot_ = nullptr;
    const DragState ended = drag_;
    drag_ = DragState{};
    // Shown again in the place it never left; its new place comes with the owner's edit.
    if (ended.row != nullptr) {
        ended.row->show();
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
        updateDrag(drag_.lastPos);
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
