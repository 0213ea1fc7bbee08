#include "automation/avatars/mouth_meter.h"

#include <QPainter>

#include <algorithm>

#include "theme/theme_manager.h"

namespace tandra {

MouthMeter::MouthMeter(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MouthMeter::setState(double levelDb, double gateDb, bool open,
                          const std::array<double, 5>& mouth) {
    level_ = levelDb;
    gate_ = gateDb;
    open_ = open;
    mouth_ = mouth;
    update();
}

double MouthMeter::levelX(double db, double width) {
    return width * std::min(1.0, std::max(0.0, (db + 80) / 80));
}

void MouthMeter::paintEvent(QPaintEvent*) {
    const ThemeManager& theme = ThemeManager::instance();
    const QColor sunken = theme.color(QStringLiteral("color.surface.sunken"));
    const QColor accent = theme.color(QStringLiteral("color.accent"));
    const QColor secondary = theme.color(QStringLiteral("color.text.secondary"));
    const QColor tertiary = theme.color(QStringLiteral("color.text.tertiary"));
    const double w = width();
    const double h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(0, 2, w, 8);
    painter.setBrush(sunken);
    painter.drawRoundedRect(track, 4, 4);
    QRectF fill = track;
    fill.setRight(levelX(level_, w));
    painter.setBrush(open_ ? accent : tertiary);
    painter.drawRoundedRect(fill, 4, 4);
    painter.setPen(QPen(secondary, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const double gateX = levelX(gate_, w);
    painter.drawLine(QPointF(gateX, 0), QPointF(gateX, 12));

    const QRectF area(0, 18, w, h - 34);
    const double barWidth = (w - 32) / 5;
    static const char* const labels[] = {"aa", "ih", "ou", "ee", "oh"};
    for (int i = 0; i < 5; ++i) {
        const QRectF bar(i * (barWidth + 8), area.top(), barWidth, area.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(sunken);
        painter.drawRoundedRect(bar, 3, 3);
        QRectF open = bar;
        open.setTop(bar.bottom() -
                    bar.height() * std::min(1.0, std::max(0.0, mouth_[static_cast<size_t>(i)])));
        painter.setBrush(accent);
        painter.drawRoundedRect(open, 3, 3);
        painter.setPen(secondary);
        painter.drawText(QRectF(bar.x(), bar.bottom() + 2, barWidth, 14), Qt::AlignCenter,
                         QString::fromLatin1(labels[i]));
    }
}

}  // namespace tandra
