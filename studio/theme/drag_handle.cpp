#include "theme/drag_handle.h"

#include <QPainter>

namespace tandra {

DragHandle::DragHandle(QWidget* row, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), row_(row), orientation_(orientation) {
    setObjectName(QStringLiteral("DragHandle"));
    setCursor(orientation == Qt::Vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const bool vertical = orientation == Qt::Vertical;
    setToolTip(tr("Drag to reorder (or Alt+%1/%2)")
                   .arg(vertical ? QStringLiteral("↑") : QStringLiteral("←"),
                        vertical ? QStringLiteral("↓") : QStringLiteral("→")));
}

QSize DragHandle::sizeHint() const {
    return orientation_ == Qt::Vertical ? QSize(10, 16) : QSize(16, 10);
}

void DragHandle::paintEvent(QPaintEvent*) {
    // Two columns of three dots (rows for a horizontal grip), in the text's quiet colour.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor dot = palette().color(QPalette::WindowText);
    dot.setAlphaF(hasFocus() ? 0.9f : 0.45f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    const QPointF centre = QRectF(rect()).center();
    for (int a = -1; a <= 1; ++a) {
        for (int b = 0; b <= 1; ++b) {
            const double across = (b - 0.5) * 4.0;
            const double along = a * 4.5;
            const QPointF at = orientation_ == Qt::Vertical
                                   ? centre + QPointF(across, along)
                                   : centre + QPointF(along, across);
            painter.drawEllipse(at, 1.1, 1.1);
        }
    }
}

}  // namespace tandra
