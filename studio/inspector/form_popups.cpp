#include "inspector/form_popups.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>

#include <utility>

namespace tandra {
namespace {

bool belongsTo(const QWidget* widget, const QWidget* panel) {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (at == panel) {
            return true;
        }
    }
    return false;
}

}  // namespace

QWidget* openPopupOf(const QWidget* panel) {
    if (panel == nullptr) {
        return nullptr;
    }
    for (QWidget* candidate :
         {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
        if (candidate != nullptr && candidate != panel && belongsTo(candidate, panel)) {
            return candidate;
        }
    }
    // A dialog opened without a modal loop, or a menu not yet active.
    for (QDialog* dialog : panel->findChildren<QDialog*>()) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    for (QMenu* menu : panel->findChildren<QMenu*>()) {
        if (menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

}  // namespace tandra

#include <QEvent>
#include <QTimer>

namespace tandra {

PopupWait::PopupWait(QWidget* owner) : QObject(owner), owner_(owner) {}

bool PopupWait::holdBack(std::function<void()> job) {
    QWidget* popup = openPopupOf(owner_);
    if (popup == nullptr) {
        return false;
    }
    job_ = std::move(job);
    if (popup_ != popup) {
        if (popup_) {
            popup_->removeEventFilter(this);
        }
        popup_ = popup;
        popup->installEventFilter(this);
        connect(popup, &QObject::destroyed, this, &PopupWait::release, Qt::UniqueConnection);
    }
    return true;
}

bool PopupWait::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popup_ && event->type() == QEvent::Hide) {
        release();
    }
    return QObject::eventFilter(watched, event);
}

void PopupWait::release() {
    if (popup_) {
        popup_->removeEventFilter(this);
    }
    popup_ = nullptr;
    if (!job_) {
        return;
    }
    // After the popup's own handlers: the job may delete the widget that opened it.
    QTimer::singleShot(0, this, [this] {
        std::function<void()> job = std::exchange(job_, {});
        if (job) {
            job();
        }
    });
}

}  // namespace tandra
