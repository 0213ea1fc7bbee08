#include "selftest/harness/steps.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tandra::selftest {

void startChain(QObject* context, int delayMs, StepFunction steps) {
    QTimer::singleShot(delayMs, context, [steps = std::move(steps)] { (*steps)(0); });
}

void nextStep(QObject* context, int delayMs, StepFunction steps, int done) {
    QTimer::singleShot(delayMs, context, [steps = std::move(steps), done] { (*steps)(done + 1); });
}

QWidget* openWindow(Opened kind, const WindowMatch& match) {
    QWidget* open = kind == Opened::Popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    if (!open || !open->inherits(match.className) || open->objectName() != match.objectName) {
        return nullptr;
    }
    return open;
}

void waitForWindow(QObject* context, Opened kind, const WindowMatch& match, int intervalMs,
                   std::function<void(QWidget*)> found) {
    auto* poller = new QTimer(context);
    poller->setInterval(intervalMs);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poller, &QTimer::timeout, poller, [poller, kind, match, ticks, found = std::move(found)] {
        QWidget* open = openWindow(kind, match);
        if (!open && ++*ticks <= kPollTicks) {
            return;
        }
        poller->stop();
        poller->deleteLater();
        found(open);
    });
    poller->start();
}

void handOverModal(QObject* context, const WindowMatch& match, int intervalMs,
                   std::function<void(QWidget*)> handler, std::function<void()> gaveUp) {
    auto* poller = new QTimer(context);
    poller->setInterval(intervalMs);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poller, &QTimer::timeout, poller,
                     [poller, match, ticks, handler = std::move(handler), gaveUp = std::move(gaveUp)] {
                         QWidget* dialog = openWindow(Opened::Modal, match);
                         if (dialog && dialog->isVisible()) {
                             poller->stop();
                             poller->deleteLater();
                             // The dialog is the context: closed and gone within 300 ms, no handler.
                             QTimer::singleShot(300, dialog, [dialog, handler] {
                                 if (dialog->isVisible()) {
                                     handler(dialog);
                                 }
                             });
                             return;
                         }
                         if (++*ticks > kPollTicks) {
                             poller->stop();
                             poller->deleteLater();
                             if (gaveUp) {
                                 gaveUp();
                             }
                         }
                     });
    poller->start();
}

bool savePicture(QWidget* widget, const QString& path) {
    return widget && widget->grab(QRect(QPoint(0, 0), QSize(-1, -1))).save(path);
}

int pictureOf(QWidget* widget, const QString& path) {
    return savePicture(widget, path) ? 0 : 3;
}

int picturePopup(const WindowMatch& match, const QString& path) {
    QWidget* popup = openWindow(Opened::Popup, match);
    if (!popup) {
        return 3;
    }
    const bool written = savePicture(popup, path);
    popup->close();
    return written ? 0 : 3;
}

int pictureModal(const WindowMatch& match, const QString& path) {
    QWidget* modal = openWindow(Opened::Modal, match);
    if (!modal) {
        return 3;
    }
    const bool written = savePicture(modal, path);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
    return written ? 0 : 3;
}

void endRun(int code) {
    QCoreApplication::exit(code);
}

}  // namespace tandra::selftest
