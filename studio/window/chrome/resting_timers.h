#pragma once
// Timers that rest while their widget is out of sight: a panel's repeating timer, tied to the
// panel, slows to a resting interval while the panel can't be seen and no output runs, and comes
// back to its shown interval when the panel shows again or an output starts. The owner keeps its
// timer and its handler; only the interval changes here.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

namespace tandra::resting {

// Puts the timer at the resting interval on each timeout while the widget rests, and at the
// shown one otherwise and at once when the widget is shown. Starts nothing; null changes nothing.
void throttleTimer(QTimer* timer, QWidget* widget, int shownMs, int restingMs);
// Out of sight and no output running.
bool isResting(QWidget* widget);
// Null, not visible, or in a minimized or hidden window.
bool isOutOfSight(QWidget* widget);
// Whether the studio streams, records or runs its replay buffer; the core is asked at most once
// per 500 ms, every caller sharing the answer.
bool outputsRunning();
// For tests: the question put to the core in its place (empty: the core again), and the cached
// answer forgotten.
void setOutputsQuestion(std::function<bool()> question);

// Restores the shown interval of an active timer when its widget is shown.
class ShowWatch : public QObject {
    Q_OBJECT

  public:
    ShowWatch(QTimer* timer, int shownMs);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QTimer> timer_;
    int shownMs_ = 0;
};

}  // namespace tandra::resting
