#include "widgets/spin_scrubber.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace tandra {

namespace {

QAbstractSpinBox* spinBoxOf(QObject* object) {
    if (auto* box = qobject_cast<QAbstractSpinBox*>(object)) {
        return box;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        return qobject_cast<QAbstractSpinBox*>(edit->parentWidget());
    }
    return nullptr;
}

bool isTextField(QObject* object) {
    return qobject_cast<QLineEdit*>(object) != nullptr;
}

bool scrubbable(QAbstractSpinBox* box) {
    return qobject_cast<QSpinBox*>(box) || qobject_cast<QDoubleSpinBox*>(box);
}

double spinStep(QAbstractSpinBox* box) {
    if (auto* spin = qobject_cast<QSpinBox*>(box)) {
        return spin->singleStep();
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(box)) {
        return spin->singleStep();
    }
    return 1;
}

double spinValue(QAbstractSpinBox* box) {
    if (auto* spin = qobject_cast<QSpinBox*>(box)) {
        return spin->value();
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(box)) {
        return spin->value();
    }
    return 0;
}

void setSpinValue(QAbstractSpinBox* box, double x) {
    if (auto* spin = qobject_cast<QSpinBox*>(box)) {
        spin->setValue(static_cast<int>(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5)));
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(box)) {
        spin->setValue(x);
    }
}

void setTextCursor(QAbstractSpinBox* box) {
    if (auto* edit = box->findChild<QLineEdit*>()) {
        edit->setCursor(Qt::IBeamCursor);
    }
}

}  // namespace

SpinScrubber::~SpinScrubber() = default;

bool SpinScrubber::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            if (!isTextField(watched)) {
                break;
            }
            QAbstractSpinBox* box = spinBoxOf(watched);
            if (!box) {
                break;
            }
            const bool justGiven = focusGiven_ && focusGiven_ == box;
            focusGiven_ = nullptr;
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !box->isEnabled() || box->isReadOnly() ||
                (box->hasFocus() && !justGiven) || !scrubbable(box)) {
                break;
            }
            active_ = box;
            pressX_ = mouse->globalPosition().x();
            pressY_ = mouse->globalPosition().y();
            startValue_ = spinValue(box);
            dragging_ = false;
            pressGaveFocus_ = justGiven;
            static_cast<QWidget*>(watched)->setCursor(Qt::SizeHorCursor);
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!active_ || !(mouse->buttons() & Qt::LeftButton)) {
                break;
            }
            const double dx = mouse->globalPosition().x() - pressX_;
            const double dy = mouse->globalPosition().y() - pressY_;
            if (!dragging_ && std::max(std::abs(dx), std::abs(dy)) < 3) {
                return true;
            }
            dragging_ = true;
            const double offset = std::abs(dx) >= std::abs(dy) ? dx : -dy;
            double multiplier = 1;
            if (mouse->modifiers() & Qt::ShiftModifier) {
                multiplier = 10;
            } else if ((mouse->modifiers() & Qt::AltModifier) &&
                       qobject_cast<QDoubleSpinBox*>(active_.data())) {
                multiplier = 0.1;
            }
            const double steps = std::trunc(offset / 3);
            setSpinValue(active_, spinStep(active_) * steps * multiplier + startValue_);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            focusGiven_ = nullptr;
            if (!active_) {
                break;
            }
            QPointer<QAbstractSpinBox> box = active_;
            const bool dragged = dragging_;
            const bool gaveFocus = pressGaveFocus_;
            active_ = nullptr;
            dragging_ = false;
            pressGaveFocus_ = false;
            if (dragged) {
                if (gaveFocus && box->hasFocus()) {
                    box->clearFocus();
                } else {
                    emit box->editingFinished();
                }
            } else {
                box->setFocus(Qt::MouseFocusReason);
                box->selectAll();
                setTextCursor(box);
            }
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            QAbstractSpinBox* box = isTextField(watched) ? spinBoxOf(watched) : nullptr;
            if (box && !box->hasFocus()) {
                box->setFocus(Qt::MouseFocusReason);
                box->selectAll();
                return true;
            }
            break;
        }
        case QEvent::FocusIn: {
            QAbstractSpinBox* box = spinBoxOf(watched);
            if (!box) {
                break;
            }
            if (isTextField(watched)) {
                static_cast<QWidget*>(watched)->setCursor(Qt::IBeamCursor);
            }
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason &&
                (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
                focusGiven_ = box;
            }
            break;
        }
        case QEvent::FocusOut:
        case QEvent::Enter: {
            QAbstractSpinBox* box = isTextField(watched) ? spinBoxOf(watched) : nullptr;
            if (box && box->isEnabled() && !box->isReadOnly() && !box->hasFocus()) {
                static_cast<QWidget*>(watched)->setCursor(Qt::SizeHorCursor);
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void installSpinScrubber() {
    auto* scrubber = new SpinScrubber(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(scrubber);
}

}  // namespace tandra
