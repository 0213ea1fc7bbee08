#include "theme/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace tandra::wheelguard {
namespace {

const char* const mark = "tandraWheelGuard";
// Set on the widget that holds a focus the user gave it, kept while that focus is only away.
const char* const chosenMark = "tandraChosenFocus";

QPointer<Guard>& processGuard() {
    static QPointer<Guard> guard;
    return guard;
}

bool& everyWindow() {
    static bool on = false;
    return on;
}

// The one filter, made on first use once an application exists.
void makeGuard() {
    if (!processGuard() && QCoreApplication::instance()) {
        processGuard() = new Guard(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(processGuard());
    }
}

// A click, the Tab key either way or a shortcut: the user chose the widget.
bool chosenBy(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
           reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// The focus only stepped away and back: another window was active, a popup (the box's own list)
// or the menu bar had the keys. The widget keeps what it had.
bool onlyAway(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

// A box's list takes the focus with no reason of a popup's; the box gets it back when it closes.
bool intoPopup(const QWidget* focused) {
    return focused && focused->window()->windowType() == Qt::Popup;
}

void markChosen(QWidget* widget, bool chosen) {
    if (widget->property(chosenMark).toBool() != chosen) {
        widget->setProperty(chosenMark, chosen ? QVariant(true) : QVariant());
    }
}

void noteFocus(QObject* watched, const QFocusEvent* focus) {
    if (!watched->isWidgetType() || onlyAway(focus->reason())) {
        return;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (focus->gotFocus()) {
        // A dialog that opens sends a focus-in of the Tab reason to a widget that hasn't the
        // focus yet; only the focus Qt really moved counts.
        if (QApplication::focusWidget() == widget) {
            markChosen(widget, chosenBy(focus->reason()));
        }
    } else if (!intoPopup(QApplication::focusWidget())) {
        markChosen(widget, false);
    }
}

// A click into the widget that has the focus (the box a window focused as it opened) moves no
// focus and sends no focus event, yet the user chose it. The widget a click focuses is found as
// Qt finds it: the nearest one up the parents that takes focus by a click (a tab bar doesn't).
void noteClick(QObject* watched) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !watched->isWidgetType()) {
        return;
    }
    for (auto* at = static_cast<QWidget*>(watched); at; at = at->parentWidget()) {
        if (at->focusPolicy() & Qt::ClickFocus) {
            if (at->hasFocus()) {
                markChosen(focused, true);
            }
            return;
        }
        if (at->isWindow()) {
            return;
        }
    }
}

}  // namespace

bool hasChosenFocus(QWidget* widget) {
    if (!widget || !widget->hasFocus()) {
        return false;
    }
    // The focus widget itself: a box whose focus goes on to a proxy has it there.
    const QWidget* focused = QApplication::focusWidget();
    return focused && focused->property(chosenMark).toBool();
}

bool isValueWidget(QObject* object) {
    if (!object || !object->isWidgetType() || qobject_cast<QScrollBar*>(object)) {
        return false;
    }
    return qobject_cast<QAbstractSpinBox*>(object) || qobject_cast<QAbstractSlider*>(object) ||
           qobject_cast<QComboBox*>(object) || qobject_cast<QTabBar*>(object);
}

void calmFocus(QWidget* widget) {
    if (widget && widget->focusPolicy() == Qt::WheelFocus) {
        widget->setFocusPolicy(Qt::StrongFocus);
    }
}

bool isGuarded(QWidget* widget) {
    for (QWidget* at = widget; at; at = at->parentWidget()) {
        const QVariant value = at->property(mark);
        if (value.isValid()) {
            return value.toBool();
        }
        if (at->windowType() == Qt::Popup) {
            return false;
        }
    }
    return everyWindow();
}

void guardEveryWindow(bool on) {
    makeGuard();
    everyWindow() = on;
}

void install(QWidget* widget) {
    if (!widget) {
        return;
    }
    makeGuard();
    widget->setProperty(mark, true);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (isValueWidget(child) && isGuarded(child)) {
            calmFocus(child);
        }
    }
    if (isValueWidget(widget)) {
        calmFocus(widget);
    }
}

void exempt(QWidget* widget) {
    if (widget) {
        widget->setProperty(mark, false);
    }
}

bool Guard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Polish || type == QEvent::ParentChange) {
        if (isValueWidget(watched)) {
            auto* widget = static_cast<QWidget*>(watched);
            if (isGuarded(widget)) {
                calmFocus(widget);
            }
        }
        return false;
    }
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        noteFocus(watched, static_cast<QFocusEvent*>(event));
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        noteClick(watched);
        return false;
    }
    if (type != QEvent::Wheel) {
        return false;
    }
    if (!isValueWidget(watched)) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    // The focus a window hands its first box on opening isn't the user's choice: the box stays
    // out of the wheel's way until clicked or tabbed into.
    if (hasChosenFocus(widget) || !isGuarded(widget)) {
        return false;
    }
    calmFocus(widget);
    QAbstractScrollArea* area = nullptr;
    for (QWidget* at = widget->parentWidget(); at; at = at->parentWidget()) {
        auto* candidate = qobject_cast<QAbstractScrollArea*>(at);
        if (candidate && candidate->viewport()->isAncestorOf(widget)) {
            area = candidate;
            break;
        }
    }
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!area) {
        wheel->ignore();
        return true;
    }
    QWidget* viewport = area->viewport();
    QWheelEvent passed(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                       wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                       wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                       wheel->pointingDevice());
    QCoreApplication::sendEvent(viewport, &passed);
    return true;
}

}  // namespace tandra::wheelguard
