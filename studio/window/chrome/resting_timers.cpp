#include "window/chrome/resting_timers.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"

namespace tandra::resting {
namespace {

struct OutputsAnswer {
    QElapsedTimer asked;
    bool running = false;
    std::function<bool()> question;
};

OutputsAnswer& outputsAnswer() {
    static OutputsAnswer answer;
    return answer;
}

bool askCore() {
    // Cores without the entry run no outputs the studio could ask about.
    using Entry = char*();
    static Entry* const entry = optionalCoreEntry<Entry>("core_busy_reason");
    if (!entry) {
        return false;
    }
    char* reason = entry();
    const bool running = reason != nullptr;
    takeCoreString(reason);
    return running;
}

}  // namespace

ShowWatch::ShowWatch(QTimer* timer, int shownMs)
    : QObject(timer), timer_(timer), shownMs_(shownMs) {}

bool ShowWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && timer_ && timer_->isActive() &&
        timer_->interval() != shownMs_) {
        timer_->setInterval(shownMs_);
    }
    return QObject::eventFilter(watched, event);
}

void throttleTimer(QTimer* timer, QWidget* widget, int shownMs, int restingMs) {
    if (!timer || !widget) {
        return;
    }
    QPointer<QWidget> watched(widget);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, watched, shownMs, restingMs] {
        const int wanted = watched && isResting(watched) ? restingMs : shownMs;
        if (timer->interval() != wanted) {
            timer->setInterval(wanted);
        }
    });
    widget->installEventFilter(new ShowWatch(timer, shownMs));
}

bool isResting(QWidget* widget) {
    return isOutOfSight(widget) && !outputsRunning();
}

bool isOutOfSight(QWidget* widget) {
    if (!widget || !widget->isVisible()) {
        return true;
    }
    QWidget* top = widget->window();
    if (top->isMinimized()) {
        return true;
    }
    QWindow* native = top->windowHandle();
    if (!native) {
        return false;
    }
    const QWindow::Visibility visibility = native->visibility();
    return visibility == QWindow::Hidden || visibility == QWindow::Minimized;
}

bool outputsRunning() {
    OutputsAnswer& answer = outputsAnswer();
    if (!answer.asked.isValid() || answer.asked.elapsed() >= 500) {
        answer.asked.start();
        answer.running = answer.question ? answer.question() : askCore();
    }
    return answer.running;
}

void setOutputsQuestion(std::function<bool()> question) {
    OutputsAnswer& answer = outputsAnswer();
    answer.question = std::move(question);
    answer.asked.invalidate();
}

}  // namespace tandra::resting
