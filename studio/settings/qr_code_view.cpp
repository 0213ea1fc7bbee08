#include "settings/qr_code_view.h"

#include <QPainter>

#include <algorithm>

namespace tandra {

QrCodeView::QrCodeView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(tr("Pairing QR code"));
}

void QrCodeView::setModules(int size, const QString& modules) {
    size_ = size;
    modules_ = modules;
    updateGeometry();
    update();
}

QSize QrCodeView::sizeHint() const {
    const int side = std::max(4 * size_ + 32, 200);
    return {side, side};
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int side = std::min(width(), height());
    const int left = (width() - side) / 2;
    const int top = (height() - side) / 2;
    painter.fillRect(QRect(left, top, side, side), Qt::white);
    if (size_ <= 0 || modules_.size() != qsizetype(size_) * size_) {
        return;
    }
    // Four light modules of quiet zone on every side; neighbouring dark modules overlap by half a
    // pixel so that no seam shows between them.
    const qreal m = qreal(side) / (size_ + 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int r = 0; r < size_; ++r) {
        for (int c = 0; c < size_; ++c) {
            if (modules_.at(qsizetype(r) * size_ + c) == QLatin1Char('1')) {
                painter.drawRect(QRectF(left + (c + 4) * m, top + (r + 4) * m, m + 0.5, m + 0.5));
            }
        }
    }
}

}  // namespace tandra
