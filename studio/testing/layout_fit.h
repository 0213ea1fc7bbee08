#pragma once
// Whether a window shows all it holds as it is laid out now: every shown widget lies inside the
// window and inside its parent (what a scroll area holds may lie beyond its view: it scrolls
// there, but not sideways where it can't), no two laid-out neighbours overlap, each wrapped
// label is as tall as its text needs at its width, and a label or button that doesn't wrap is
// as wide as its text.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLayout>
#include <QSizePolicy>
#include <QWidget>

#include <algorithm>
#include <string>

namespace tandra::testing_support {

inline std::string widgetName(const QWidget* widget) {
    const QString text = widget->property("text").toString();
    return std::string(widget->metaObject()->className()) + " \"" + text.left(40).toStdString() + "\"";
}

// The least height a layout may give the widget: its minimum size hint where it may shrink, its
// size hint where it may not, within its own minimum and maximum heights.
inline int leastLaidOutHeight(const QWidget* widget) {
    const QSizePolicy::Policy policy = widget->sizePolicy().verticalPolicy();
    if (policy == QSizePolicy::Ignored) {
        return widget->minimumHeight();
    }
    const QSize hint = (policy & QSizePolicy::ShrinkFlag) ? widget->minimumSizeHint() : widget->sizeHint();
    return std::clamp(hint.isValid() ? hint.height() : 0, widget->minimumHeight(), widget->maximumHeight());
}

// What is cut or overlapping in the window; empty when nothing is.
inline std::string cutOrOverlapping(QWidget& window) {
    std::string found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->isWindow()) {
            continue;
        }
        bool scrolled = false;
        for (QWidget* up = widget->parentWidget(); up != nullptr && up != &window; up = up->parentWidget()) {
            scrolled = scrolled || qobject_cast<QAbstractScrollArea*>(up) != nullptr;
        }
        const QRect placed(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (!scrolled && !window.rect().contains(placed)) {
            found += widgetName(widget) + " lies outside the window; ";
        }
        QWidget* parent = widget->parentWidget();
        const bool inView = parent != nullptr && qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) != nullptr &&
                            qobject_cast<QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
        if (parent != nullptr && parent != &window && !inView && !parent->rect().contains(widget->geometry())) {
            found += widgetName(widget) + " lies outside " + widgetName(parent) + "; ";
        }
        // A view that never scrolls sideways cuts what is wider than it.
        if (inView && widget->width() > parent->width() &&
            qobject_cast<QAbstractScrollArea*>(parent->parentWidget())->horizontalScrollBarPolicy() ==
                Qt::ScrollBarAlwaysOff) {
            found += widgetName(widget) + " is wider than the view it can't scroll sideways in; ";
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->text().isEmpty()) {
            if (label->wordWrap() && label->height() < label->heightForWidth(label->width())) {
                found += widgetName(widget) + " is cut; ";
            }
            if (!label->wordWrap() && label->width() < label->minimumSizeHint().width()) {
                found += widgetName(widget) + " is narrower than its text; ";
            }
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button != nullptr && !button->text().isEmpty() && button->width() < button->minimumSizeHint().width()) {
            found += widgetName(widget) + " is narrower than its text; ";
        }
        if (parent == nullptr || parent->layout() == nullptr) {
            continue;
        }
        if (widget->height() < leastLaidOutHeight(widget)) {
            found += widgetName(widget) + " is squeezed to " + std::to_string(widget->height()) + " px of " +
                     std::to_string(leastLaidOutHeight(widget)) + "; ";
        }
        for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other <= widget || !other->isVisibleTo(&window) || other->isWindow()) {
                continue;
            }
            if (widget->geometry().intersects(other->geometry())) {
                found += widgetName(widget) + " overlaps " + widgetName(other) + "; ";
            }
        }
    }
    return found;
}

}  // namespace tandra::testing_support
