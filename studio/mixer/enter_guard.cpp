#include "mixer/enter_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace tandra {
namespace {

class EnterGuard : public QObject {
  public:
    EnterGuard(QWidget* watched, QPushButton* button)
        : QObject(watched), watched_(watched), button_(button) {}

    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != watched_) {
            return false;
        }
        if (event->type() == QEvent::Show) {
            makeOnlyDefault();
            return false;
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
            return false;
        }
        QWidget* focus = QApplication::focusWidget();
        const bool inside = focus != nullptr && watched_->isAncestorOf(focus);
        QPushButton* target = nullptr;
        if (button_ && (key->modifiers() & Qt::ControlModifier)) {
            target = button_;
        } else if (auto* pushed = qobject_cast<QPushButton*>(focus); pushed != nullptr && inside) {
            target = pushed;
        } else if (button_ && !(inside && isTextEntry(focus))) {
            target = button_;
        }
        if (target != nullptr && target->isEnabled() && target->isVisible()) {
            target->click();
        }
        return true;
    }

  private:
    void makeOnlyDefault() {
        if (!button_) {
            return;
        }
        for (QPushButton* other : watched_->findChildren<QPushButton*>()) {
            if (other != button_) {
                other->setAutoDefault(false);
                other->setDefault(false);
            }
        }
        button_->setAutoDefault(false);
        button_->setDefault(true);
    }

    QWidget* watched_;
    QPointer<QPushButton> button_;
};

}  // namespace

void installEnterGuard(QWidget* dialog) { installEnterGuard(dialog, nullptr); }

void installEnterGuard(QWidget* dialog, QPushButton* button) {
    if (dialog == nullptr) {
        return;
    }
    dialog->installEventFilter(new EnterGuard(dialog, button));
}

bool isTextEntry(const QWidget* widget) {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(at) || qobject_cast<const QAbstractSpinBox*>(at) ||
            qobject_cast<const QTextEdit*>(at) || qobject_cast<const QPlainTextEdit*>(at)) {
            return true;
        }
        if (const auto* combo = qobject_cast<const QComboBox*>(at); combo && combo->isEditable()) {
            return true;
        }
        if (at->isWindow()) {
            break;
        }
    }
    return false;
}

}  // namespace tandra
