#pragma once
// What the GUI thread spends its time on while the studio runs: event filters that never change
// what the user sees. `Bench` times the paints of some widgets (delivering each itself, once) and
// counts the paints of others; `EventGaps` charges the time between two events' starts to the
// first and names the event that held the thread longest; `Wakeups` counts the GUI thread's timer
// wake-ups per timer owner.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace tandra::selftest {

// Nanoseconds of a measurement's clock; tests give their own, the probes a QElapsedTimer.
using Nanoseconds = std::function<qint64()>;

class Bench : public QObject {
  public:
    explicit Bench(Nanoseconds clock = {});
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The 1 ms ticker that records the longest time the event loop was not served; started here.
    void startStallTicker();
    qint64 now() const;

    QSet<QObject*> timed;
    QSet<QObject*> counted;
    bool busy = false;
    qint64 timedPaints = 0;
    qint64 timedPaintNs = 0;
    qint64 countedPaints = 0;
    QElapsedTimer clock;
    QList<qint64> paintTimes;
    std::shared_ptr<qint64> lastTick = std::make_shared<qint64>(0);
    std::shared_ptr<qint64> worstGap = std::make_shared<qint64>(0);

  private:
    Nanoseconds injected_;
    QTimer* ticker_ = nullptr;
};

class EventGaps : public QObject {
  public:
    explicit EventGaps(QObject* parent = nullptr, Nanoseconds clock = {});
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Begins a measurement: nothing recorded, the clock started.
    void reset();
    // Charges the open interval with the clock's reading now and closes it.
    void finishLast();
    // "<longest label> (<ms> ms); <n> events, most time in: <label> <ms> ms, ..." (three at most).
    QString summary() const;
    // The receiver's class, "#name" when it has one, " in <parent's class>" when it has a parent,
    // then " queued call" for a queued slot call or " event <type>".
    static QString label(const QObject* receiver, const QEvent* event);

    QElapsedTimer clock;
    qint64 lastStart = 0;
    qint64 longestGap = 0;
    qint32 events = 0;
    QHash<QString, qint64> timePerLabel;
    QString lastLabel;
    QString longestLabel;

  private:
    bool running() const;
    qint64 nowUs() const;
    void charge(qint64 now);
    Nanoseconds injected_;
    bool injectedRunning_ = false;
};

// The process-wide instance, made on first use and installed on the application object.
EventGaps& eventGaps();

class Wakeups : public QObject {
  public:
    explicit Wakeups(QObject* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // "<timer's parent class> <interval>ms" for a QTimer ("QTimer" without a parent), else the
    // receiver's class.
    static QString key(const QObject* receiver);

    QHash<QString, qint32> counts;
};

// The element at min(n - 1, int(n * p)) of the sorted values; 0 when there are none.
qint64 percentile(QList<qint64> values, double p);

}  // namespace tandra::selftest
