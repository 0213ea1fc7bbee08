#include "live/go_live_toggle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "theme/theme_manager.h"

namespace tandra {

GoLiveToggle::GoLiveToggle(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(44, 26);
    // Reached with Tab; a click does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
}

void GoLiveToggle::setOn(bool on) {
    if (on == on_) {
        return;
    }
    on_ = on;
    update();
    emit toggled(on_);
}

void GoLiveToggle::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the switch does nothing.
    if (!isEnabled() || !rect().contains(event->position().toPoint())) {
        return;
    }
    setOn(!on_);
}

void GoLiveToggle::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Return is the window's: it always goes live.
    const bool plain = !event->modifiers().testAnyFlags(Qt::KeypadModifier | Qt::ControlModifier);
    if (plain && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        setOn(!on_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void GoLiveToggle::paintEvent(QPaintEvent*) {
    const ThemeManager& theme = ThemeManager::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal h = r.height();
    QColor track = theme.color(on_ ? QStringLiteral("color.accent")
                                   : QStringLiteral("color.surface.raised"));
    if (!isEnabled()) {
        track.setAlpha(110);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(r, h / 2, h / 2);
    if (!on_) {
        painter.setPen(QPen(theme.color(QStringLiteral("color.border")), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r, h / 2, h / 2);
    }
    const qreal d = h - 6;
    const qreal left = on_ ? r.right() - d - 3 : r.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color(on_ ? QStringLiteral("color.accent.text")
                                     : QStringLiteral("color.text.secondary")));
    painter.drawEllipse(QRectF(left, r.top() + 3, d, d));
}

}  // namespace tandra
