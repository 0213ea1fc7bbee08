#include "theme/studio/example_widgets.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "theme/theme_manager.h"

namespace tandra {

void HoveredScrollBar::initStyleOption(QStyleOptionSlider* option) const {
    QScrollBar::initStyleOption(option);
    option->state |= QStyle::State_MouseOver;
    option->activeSubControls = QStyle::SC_ScrollBarSlider;
}

CanvasExample::CanvasExample(QWidget* parent) : QWidget(parent) {
    setFixedSize(212, 128);
    setAccessibleName(QCoreApplication::translate("QWidget", "Canvas with a selected layer"));
    ThemeManager& themes = ThemeManager::instance();
    connect(&themes, &ThemeManager::themeChanged, this, qOverload<>(&QWidget::update));
    connect(&themes, &ThemeManager::previewed, this, [this](QWidget* within, bool) {
        if (within && within->isAncestorOf(this))
            update();
    });
}

void CanvasExample::paintEvent(QPaintEvent*) {
    const Theme& theme = ThemeManager::instance().current();
    const auto colour = [&](const char* token) { return theme.color(QString::fromLatin1(token)); };
    const qreal radius = theme.number(QStringLiteral("radius.control"));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), colour("color.preview.backdrop"));

    const QRectF canvas(14, 12, 184, 103.5);
    QLinearGradient sky(canvas.topLeft(), canvas.bottomLeft());
    sky.setColorAt(0, QColor(43, 58, 103));
    sky.setColorAt(1, QColor(227, 141, 106));
    painter.fillRect(canvas, sky);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour("color.preview.grid"), 1));
    const qreal step = canvas.width() / 8;
    for (qreal x = canvas.left() + step; x < canvas.right() - 0.5; x += step) {
        const qreal at = std::floor(x) + 0.5;
        painter.drawLine(QPointF(at, canvas.top()), QPointF(at, canvas.bottom()));
    }
    for (qreal y = canvas.top() + step; y < canvas.bottom() - 0.5; y += step) {
        const qreal at = std::floor(y) + 0.5;
        painter.drawLine(QPointF(canvas.left(), at), QPointF(canvas.right(), at));
    }
    const qreal centre = std::floor(canvas.center().x()) + 0.5;
    painter.setPen(QPen(colour("color.preview.guide"), 1));
    painter.drawLine(QPointF(centre, canvas.top()), QPointF(centre, canvas.bottom()));
    painter.setPen(QPen(colour("color.preview.canvas-edge"), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(canvas.adjusted(-0.5, -0.5, 0.5, 0.5));

    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF layer(centre - 54, canvas.top() + 30, 108, 34);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 120));
    painter.drawRoundedRect(layer, 5, 5);
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(layer, Qt::AlignCenter, QCoreApplication::translate("QWidget", "Starting soon"));

    const QPen selection(colour("color.preview.selection"), 1.5);
    painter.setPen(selection);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(layer);
    painter.setBrush(colour("color.preview.handle"));
    for (const QPointF& corner : {layer.topLeft(), layer.topRight(), layer.bottomLeft(), layer.bottomRight()})
        painter.drawRect(QRectF(corner - QPointF(3.5, 3.5), QSizeF(7, 7)));
}

}  // namespace tandra
