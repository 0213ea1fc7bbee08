#include "theme/studio/token_row.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include "theme/engine/palette_draft.h"
#include "theme/theme_manager.h"

namespace tandra {

Chip::Chip(QWidget* parent) : QToolButton(parent) {
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    // The ring changes under the pointer.
    setAttribute(Qt::WA_Hover);
}

void Chip::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    setAccessibleName(QCoreApplication::translate("QToolButton", "Color %1").arg(palette::tokenColorText(color)));
    update();
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (color_.alpha() < 255) {
        // A translucent colour is seen over a checkerboard, as over anything behind it.
        painter.save();
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        painter.fillRect(rect(), Qt::white);
        const QColor square(200, 200, 200);
        for (int y = 0; y < height(); y += 5) {
            for (int x = (y / 5) % 2 == 0 ? 0 : 5; x < width(); x += 10)
                painter.fillRect(x, y, 5, 5, square);
        }
        painter.restore();
    }
    const ThemeManager& themes = ThemeManager::instance();
    painter.setPen(QPen(themes.color(underMouse() ? QStringLiteral("color.text.secondary")
                                                  : QStringLiteral("color.border.strong")),
                        1));
    painter.setBrush(color_);
    painter.drawEllipse(circle);
}

QJsonValue tokenNumberValue(double value, int decimals) {
    if (decimals != 0)
        return value;
    return static_cast<qint64>(value >= 0 ? value + 0.5 : value - 0.5);
}

}  // namespace tandra
