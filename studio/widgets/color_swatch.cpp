#include "widgets/color_swatch.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "theme/theme_manager.h"

namespace tandra {

namespace {

constexpr int kSide = 26;

QString changeOrRemoveTip() {
    return ColorSwatch::tr("Change this color · × removes it");
}

}  // namespace

ColorSwatch::ColorSwatch(const QColor& color, bool removable, QWidget* parent)
    : QToolButton(parent), color_(color), removable_(removable) {
    setFixedSize(sizeHint());
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(removable ? changeOrRemoveTip() : tr("Change the color"));
    setAccessibleName(tr("Color %1").arg(color.name(QColor::HexRgb)));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] {
        if (removable_) {
            emit removeRequested();
        }
    });
}

QSize ColorSwatch::sizeHint() const {
    return {kSide, kSide};
}

QRectF ColorSwatch::circleRect() {
    return {0.5, 4.5, 21, 21};
}

QRectF ColorSwatch::badgeRect() const {
    return {width() - 14.5, 0.5, 13, 13};
}

bool ColorSwatch::hitRemove(const QPointF& position) const {
    return removable_ && hovered_ && badgeRect().adjusted(-2, -2, 2, 2).contains(position);
}

void ColorSwatch::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QToolButton::enterEvent(event);
}

void ColorSwatch::leaveEvent(QEvent* event) {
    hovered_ = false;
    overRemove_ = false;
    update();
    QToolButton::leaveEvent(event);
}

void ColorSwatch::mouseMoveEvent(QMouseEvent* event) {
    const bool over = hitRemove(event->position());
    if (over != overRemove_) {
        overRemove_ = over;
        setToolTip(over ? tr("Remove this color") : changeOrRemoveTip());
        update();
    }
    QToolButton::mouseMoveEvent(event);
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        const bool over = hitRemove(event->position());
        setDown(false);
        event->accept();
        if (over) {
            emit removeRequested();
        } else {
            emit changeRequested();
        }
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

void ColorSwatch::paintEvent(QPaintEvent* /*event*/) {
    const ThemeManager& theme = ThemeManager::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleRect();
    if (color_.alpha() < 255) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        painter.fillRect(circle, Qt::white);
        for (int r = 0; r <= 20; r += 5) {
            for (int c = (r / 5) % 2 == 1 ? 5 : 0; c < 22; c += 10) {
                painter.fillRect(QRectF(circle.topLeft() + QPointF(c, r), QSizeF(5, 5)),
                                 QColor(200, 200, 200));
            }
        }
        painter.setClipping(false);
    }
    painter.setBrush(color_);
    painter.setPen(QPen(theme.color(hovered_ ? QStringLiteral("color.text.secondary")
                                             : QStringLiteral("color.border.strong")),
                        1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(circle);
    if (!(removable_ && hovered_)) {
        return;
    }
    const QRectF badge = badgeRect();
    painter.setBrush(theme.color(overRemove_ ? QStringLiteral("color.danger")
                                             : QStringLiteral("color.surface.raised")));
    painter.setPen(QPen(theme.color(QStringLiteral("color.border.strong")), 1, Qt::SolidLine,
                        Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(badge);
    const QRectF cross = badge.adjusted(4.5, 4.5, -4.5, -4.5);
    painter.setPen(QPen(overRemove_ ? QColor(Qt::white) : theme.color(QStringLiteral("color.text")),
                        1.5, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

}  // namespace tandra
