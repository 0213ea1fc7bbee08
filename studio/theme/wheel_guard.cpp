#include "theme/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace tandra::wheelguard {
namespace {

const char* const mark = "tandraWheelGuard";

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

}  // namespace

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
    if (type != QEvent::Wheel) {
        return false;
    }
    if (!isValueWidget(watched)) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->hasFocus() || !isGuarded(widget)) {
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
