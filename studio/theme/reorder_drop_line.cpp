#include "theme/reorder_drop_line.h"

#include <QPainter>
#include <QPen>

#include "theme/reorder_paint.h"

namespace tandra {

ReorderDropLine::ReorderDropLine(QWidget* viewport) : QWidget(viewport) {
    setObjectName(QStringLiteral("ReorderDropLine"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ReorderDropLine::showAt(const QRect& rect, bool onto) {
    lineRect_ = rect;
    onto_ = onto;
    if (parentWidget() != nullptr) {
        setGeometry(parentWidget()->rect());
    }
    show();
    raise();
    update();
}

void ReorderDropLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Highlight);
    if (!onto_) {
        drawDropBar(painter, QRectF(lineRect_), true, colour);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QColor fill = colour;
    fill.setAlphaF(0.1F);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(lineRect_).adjusted(1, 1, -1, -1), 5, 5);
}

}  // namespace tandra
