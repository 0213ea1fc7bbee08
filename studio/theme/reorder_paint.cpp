#include "theme/reorder_paint.h"

#include <QPainter>
#include <QPen>

namespace tandra {

namespace {

// Saves the painter, turns antialiasing on and restores the painter when it goes.
class MarkPainterScope {
  public:
    explicit MarkPainterScope(QPainter& painter) : painter_(painter) {
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing, true);
    }
    ~MarkPainterScope() { painter_.restore(); }
    MarkPainterScope(const MarkPainterScope&) = delete;
    MarkPainterScope& operator=(const MarkPainterScope&) = delete;

  private:
    QPainter& painter_;
};

QColor markAlpha(QColor colour, qreal alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

}  // namespace

void drawGripDots(QPainter& painter, const QRectF& rect, const QColor& colour) {
    const MarkPainterScope scope(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const bool tall = rect.height() >= rect.width();
    const int columns = tall ? 2 : 3;
    const int rows = tall ? 3 : 2;
    const QPointF centre = rect.center();
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const QPointF at =
                centre + QPointF((i - (columns - 1) * 0.5) * 4.0, (j - (rows - 1) * 0.5) * 4.0);
            painter.drawEllipse(at, 1.1, 1.1);
        }
    }
}

void drawDropBar(QPainter& painter, const QRectF& rect, bool horizontal, const QColor& colour) {
    const MarkPainterScope scope(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPointF centre = rect.center();
    if (horizontal) {
        painter.drawRoundedRect(QRectF(rect.left() + 3, centre.y() - 1, rect.width() - 6, 2), 1, 1);
        painter.drawEllipse(QPointF(rect.left() + 3, centre.y()), 3, 3);
        painter.drawEllipse(QPointF(rect.right() - 3, centre.y()), 3, 3);
    } else {
        painter.drawRoundedRect(QRectF(centre.x() - 1, rect.top() + 3, 2, rect.height() - 6), 1, 1);
        painter.drawEllipse(QPointF(centre.x(), rect.top() + 3), 3, 3);
        painter.drawEllipse(QPointF(centre.x(), rect.bottom() - 3), 3, 3);
    }
}

void drawDropSlot(QPainter& painter, const QRectF& rect, bool horizontal, const QColor& colour) {
    if (rect.width() < 2 || rect.height() < 2) {
        return;
    }
    {
        const MarkPainterScope scope(painter);
        painter.setBrush(markAlpha(colour, 0.08));
        painter.setPen(
            QPen(markAlpha(colour, 0.45), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }
    const QPointF centre = rect.center();
    drawDropBar(painter,
                horizontal ? QRectF(rect.left() + 4, centre.y() - 4, rect.width() - 8, 8)
                           : QRectF(centre.x() - 4, rect.top() + 4, 8, rect.height() - 8),
                horizontal, colour);
}

}  // namespace tandra
