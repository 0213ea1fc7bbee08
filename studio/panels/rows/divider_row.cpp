#include "panels/rows/divider_row.h"

#include <QPainter>

#include <algorithm>

#include "theme/theme_manager.h"

namespace tandra {

DividerRow::DividerRow(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DividerRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeManager& theme = ThemeManager::instance();
    painter.setPen(QPen(theme.color(QStringLiteral("color.border.strong")), 1));
    const int y = height() / 2;
    if (name_.isEmpty()) {
        painter.drawLine(10, y, width() - 10, y);
        return;
    }
    QFont font = this->font();
    if (const int size = theme.number(QStringLiteral("font.size.caption")); size > 0) {
        font.setPixelSize(size);
    }
    font.setWeight(QFont::DemiBold);
    const QString text = name_.toUpper();
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    const int left = (width() - advance) / 2;
    painter.drawLine(10, y, std::max(10, left - 8), y);
    painter.drawLine(std::min(width() - 10, left + advance + 8), y, width() - 10, y);
    painter.setFont(font);
    painter.setPen(theme.color(QStringLiteral("color.text.tertiary")));
    painter.drawText(QRect(left, 0, advance, height()), Qt::AlignCenter, text);
}

}  // namespace tandra
