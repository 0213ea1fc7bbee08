#include "looks/gradient_preview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace tandra {

QPixmap gradientPreview(const QList<QColor>& colors, QSize size, double ratio) {
    QPixmap pixmap(static_cast<int>(std::round(size.width() * ratio)),
                   static_cast<int>(std::round(size.height() * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), 0);
    if (colors.size() == 1) {
        gradient.setColorAt(0, colors.first());
        gradient.setColorAt(1, colors.first());
    } else {
        for (int i = 0; i < colors.size(); ++i) {
            gradient.setColorAt(static_cast<double>(i) / (colors.size() - 1), colors.at(i));
        }
    }
    const QRectF shape = QRectF(0, 0, size.width(), size.height()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 1));
    painter.drawRoundedRect(shape, 6, 6);
    return pixmap;
}

}  // namespace tandra
