#include "theme/drag_handle.h"

#include <QEvent>
#include <QPainter>

#include "theme/reorder_paint.h"

namespace tandra {

DragHandle::DragHandle(QWidget* row, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), row_(row), orientation_(orientation) {
    setObjectName(QStringLiteral("DragHandle"));
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const bool vertical = orientation == Qt::Vertical;
    setToolTip(tr("Drag to reorder (or Alt+%1/%2)")
                   .arg(vertical ? QStringLiteral("\u2191") : QStringLiteral("\u2190"),
                        vertical ? QStringLiteral("\u2193") : QStringLiteral("\u2192")));
    watch(row);
}

DragHandle::~DragHandle() = default;

void DragHandle::watch(QWidget* row) {
    if (row != nullptr) {
        row->installEventFilter(this);
        if (row_ == nullptr) {
            row_ = row;
        }
    }
}

bool DragHandle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        hovered_ = event->type() == QEvent::Enter;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

QSize DragHandle::sizeHint() const {
    return orientation_ == Qt::Vertical ? QSize(12, 20) : QSize(20, 12);
}

QSize DragHandle::minimumSizeHint() const { return sizeHint(); }

void DragHandle::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void DragHandle::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void DragHandle::paintEvent(QPaintEvent*) {
    const bool bright = underMouse() || hasFocus();
    if (!hovered_ && !bright) {
        return;
    }
    QPainter painter(this);
    QColor dots = palette().color(QPalette::Text);
    dots.setAlphaF(bright ? 0.9f : 0.5f);
    drawGripDots(painter, QRectF(rect()), dots);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Highlight), 1, Qt::SolidLine, Qt::SquareCap,
                 Qt::BevelJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

}  // namespace tandra
