#include "theme/studio/example_highlight.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <algorithm>

namespace tandra {
namespace {

const char* const kExampleProperty = "themeExample";

QStringList placesOf(const QWidget* widget) {
    return widget->property(kExampleProperty).toStringList();
}

}  // namespace

void tagExample(QWidget* widget, const QStringList& names) {
    QStringList places = placesOf(widget);
    for (const QString& name : names) {
        if (!places.contains(name, Qt::CaseSensitive))
            places << name;
    }
    widget->setProperty(kExampleProperty, places);
}

QPoint labelBoxTopLeft(const QList<QRectF>& outlines, const QSize& box, const QSize& area) {
    if (outlines.isEmpty())
        return {4, 4};
    qreal top = 0;
    qreal left = 0;
    bool placed = false;
    for (const QRectF& outline : outlines) {
        if (outline.bottom() + 8 + box.height() <= area.height() - 4) {
            top = outline.bottom() + 8;
            left = outline.left();
            placed = true;
            break;
        }
    }
    if (!placed) {
        for (const QRectF& outline : outlines) {
            if (outline.top() - 8 - box.height() >= 4) {
                top = outline.top() - 8 - box.height();
                left = outline.left();
                placed = true;
                break;
            }
        }
    }
    if (!placed) {
        top = std::max(outlines.first().top() + 8, qreal(4));
        left = outlines.first().left() + 8;
    }
    left = std::max(qreal(4), std::min(left, qreal(area.width() - box.width() - 4)));
    return QPointF(left, top).toPoint();
}

ExampleHighlight::ExampleHighlight(QWidget* target, QWidget* parent) : QWidget(parent), target_(target) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    timer_.setInterval(kRepaintMs);
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QList<QWidget*> ExampleHighlight::widgetsFor(const QString& name) const {
    QList<QWidget*> found;
    if (!target_)
        return found;
    for (QWidget* widget : target_->findChildren<QWidget*>()) {
        if (placesOf(widget).contains(name, Qt::CaseSensitive))
            found << widget;
    }
    return found;
}

QRect ExampleHighlight::visibleRect(QWidget* widget) const {
    if (!target_ || !widget->isVisibleTo(target_))
        return {};
    QRect seen(widget->mapTo(target_, QPoint(0, 0)), widget->size());
    for (QWidget* above = widget->parentWidget(); above && above != target_; above = above->parentWidget())
        seen &= QRect(above->mapTo(target_, QPoint(0, 0)), above->size());
    return seen & target_->rect();
}

QList<QRectF> ExampleHighlight::outlines(const QStringList& names) const {
    QList<QRectF> rects;
    if (!target_)
        return rects;
    const QPoint offset = target_->geometry().topLeft() - geometry().topLeft();
    for (const QString& name : names) {
        for (QWidget* widget : widgetsFor(name)) {
            const QRect seen = visibleRect(widget);
            if (seen.width() <= 2 || seen.height() <= 2)
                continue;
            rects << QRectF(seen.translated(offset)).adjusted(-3, -3, 3, 3);
        }
    }
    return rects;
}

void ExampleHighlight::setTarget(const QStringList& names, const QString& line, const QString& advice) {
    names_ = names;
    line_ = line;
    advice_ = advice;
    for (const QString& name : names) {
        const QList<QWidget*> widgets = widgetsFor(name);
        if (widgets.isEmpty())
            continue;
        QWidget* widget = widgets.first();
        for (QWidget* above = widget->parentWidget(); above && above != target_; above = above->parentWidget()) {
            auto* scroll = qobject_cast<QScrollArea*>(above);
            if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(widget)) {
                scroll->ensureWidgetVisible(widget, 12, 12);
                break;
            }
        }
    }
    refresh();
}

void ExampleHighlight::setMarked(const QStringList& names) {
    if (names == marked_)
        return;
    marked_ = names;
    refresh();
}

void ExampleHighlight::refresh() {
    if ((names_.isEmpty() && marked_.isEmpty()) || !target_) {
        timer_.stop();
        hide();
        return;
    }
    setGeometry(target_->geometry());
    show();
    raise();
    update();
    timer_.start();
}

void ExampleHighlight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const auto outline = [&](const QRectF& rect, const QColor& colour, qreal width) {
        painter.setPen(QPen(colour, width));
        painter.drawRoundedRect(rect, 6, 6);
    };
    for (const QRectF& rect : outlines(marked_)) {
        outline(rect, QColor(0, 0, 0, 150), 4);
        outline(rect, QColor(255, 69, 58), 2);
    }
    const QList<QRectF> shown = outlines(names_);
    if (shown.isEmpty())
        return;
    QPainterPath holes;
    for (const QRectF& rect : shown)
        holes.addRoundedRect(rect, 6, 6);
    QPainterPath dimmed;
    dimmed.addRect(QRectF(rect()));
    painter.fillPath(dimmed.subtracted(holes), QColor(0, 0, 0, 120));
    for (const QRectF& rect : shown) {
        outline(rect, QColor(0, 0, 0, 170), 5);
        outline(rect, Qt::white, 2);
    }
    if (line_.isEmpty())
        return;

    QFont titleFont = font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    QFont adviceFont = font();
    adviceFont.setPixelSize(12);
    const QFontMetrics title(titleFont);
    const QFontMetrics advice(adviceFont);
    const int adviceWidth = advice_.isEmpty() ? 0 : advice.horizontalAdvance(advice_);
    const int textWidth = std::min(width() - 24, std::max(title.horizontalAdvance(line_), adviceWidth) + 8);
    const int boxHeight =
        advice_.isEmpty() ? title.height() + 20 : title.height() + advice.height() + 22;
    const QSize box(textWidth + 20, boxHeight);
    const QRect boxRect(labelBoxTopLeft(shown, box, size()), box);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
    painter.setBrush(QColor(28, 28, 30, 240));
    painter.drawRoundedRect(boxRect, 8, 8);
    const QRect inner = boxRect.adjusted(10, 10, -10, -10);
    const QRect titleLine(inner.left(), inner.top(), inner.width(), title.height());
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter,
                     title.elidedText(line_, Qt::ElideRight, inner.width()));
    if (!advice_.isEmpty()) {
        painter.setFont(adviceFont);
        painter.setPen(QColor(235, 235, 240));
        painter.drawText(QRect(inner.left(), titleLine.bottom() + 1 + 2, inner.width(), advice.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         advice.elidedText(advice_, Qt::ElideRight, inner.width()));
    }
}

}  // namespace tandra
