#pragma once
// One notch of the mouse wheel over a widget's centre, delivered the way the application
// delivers it: through the application's event filters, the wheel guard among them.

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace tandra::testing_support {

// A negative delta turns the wheel down (towards the user), as a page is scrolled on.
inline void turnWheel(QWidget* widget, int delta = -120) {
    const QPointF at = QPointF(widget->rect().center());
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace tandra::testing_support
