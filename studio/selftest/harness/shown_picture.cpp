#include "selftest/harness/shown_picture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace tandra::selftest {

QImage shownPicture(QWidget* widget) {
    if (widget == nullptr) {
        return {};
    }
    // Painted and flushed to the window system before the screen is read.
    widget->repaint();
    QScreen* screen = widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr && widget->isVisible()) {
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        const QImage shown =
            screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height()).toImage();
        if (!shown.isNull()) {
            return shown;
        }
    }
    return widget->grab().toImage();
}

}  // namespace tandra::selftest
