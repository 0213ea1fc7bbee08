#include "selftest/probes/event_probes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tandra::selftest {

Bench::Bench(Nanoseconds clock) : injected_(std::move(clock)) {}

qint64 Bench::now() const {
    return injected_ ? injected_() : clock.nsecsElapsed();
}

bool Bench::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint) {
        return false;
    }
    if (counted.contains(watched)) {
        ++countedPaints;
        paintTimes.append(now());
        return false;
    }
    if (timed.contains(watched) && !busy) {
        busy = true;
        QElapsedTimer painting;
        painting.start();
        QCoreApplication::sendEvent(watched, event);
        timedPaintNs += painting.nsecsElapsed();
        ++timedPaints;
        busy = false;
        return true;
    }
    return false;
}

void Bench::startStallTicker() {
    if (ticker_) {
        return;
    }
    ticker_ = new QTimer(this);
    ticker_->setTimerType(Qt::PreciseTimer);
    ticker_->setInterval(1);
    *lastTick = now();
    QObject::connect(ticker_, &QTimer::timeout, this, [this, last = lastTick, worst = worstGap] {
        const qint64 at = now();
        *worst = std::max(*worst, at - *last);
        *last = at;
    });
    ticker_->start();
}

EventGaps::EventGaps(QObject* parent, Nanoseconds clock) : QObject(parent), injected_(std::move(clock)) {}

bool EventGaps::running() const {
    return injected_ ? injectedRunning_ : clock.isValid();
}

qint64 EventGaps::nowUs() const {
    return (injected_ ? injected_() : clock.nsecsElapsed()) / 1000;
}

void EventGaps::charge(qint64 now) {
    if (lastLabel.isEmpty()) {
        return;
    }
    const qint64 gap = now - lastStart;
    timePerLabel[lastLabel] += gap;
    if (gap > longestGap) {
        longestGap = gap;
        longestLabel = lastLabel;
    }
}

bool EventGaps::eventFilter(QObject* watched, QEvent* event) {
    if (!running()) {
        return false;
    }
    const qint64 now = nowUs();
    charge(now);
    ++events;
    lastStart = now;
    lastLabel = label(watched, event);
    return false;
}

void EventGaps::reset() {
    longestGap = 0;
    events = 0;
    timePerLabel.clear();
    longestLabel.clear();
    lastLabel.clear();
    clock.start();
    injectedRunning_ = true;
    lastStart = 0;
}

void EventGaps::finishLast() {
    if (!running()) {
        return;
    }
    charge(nowUs());
    lastLabel.clear();
}

QString EventGaps::summary() const {
    QList<std::pair<qint64, QString>> byTime;
    for (auto it = timePerLabel.cbegin(); it != timePerLabel.cend(); ++it) {
        byTime.append({it.value(), it.key()});
    }
    std::sort(byTime.begin(), byTime.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList most;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, byTime.size()); ++i) {
        most << QStringLiteral("%1 %2 ms").arg(byTime[i].second).arg(byTime[i].first / 1000.0, 0, 'f', 2);
    }
    return QStringLiteral("%1 (%2 ms); %3 events, most time in: %4")
        .arg(longestLabel)
        .arg(longestGap / 1000.0, 0, 'f', 2)
        .arg(events)
        .arg(most.join(QStringLiteral(", ")));
}

QString EventGaps::label(const QObject* receiver, const QEvent* event) {
    QString text = QString::fromLatin1(receiver->metaObject()->className());
    if (!receiver->objectName().isEmpty()) {
        text += QLatin1Char('#') + receiver->objectName();
    }
    if (const QObject* parent = receiver->parent()) {
        text += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
    }
    if (event->type() == QEvent::MetaCall) {
        text += QStringLiteral(" queued call");
    } else {
        text += QStringLiteral(" event %1").arg(int(event->type()));
    }
    return text;
}

EventGaps& eventGaps() {
    static EventGaps* const instance = [] {
        auto* made = new EventGaps(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    return *instance;
}

Wakeups::Wakeups(QObject* parent) : QObject(parent) {}

bool Wakeups::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Timer || watched->thread() != thread()) {
        return false;
    }
    ++counts[key(watched)];
    return false;
}

QString Wakeups::key(const QObject* receiver) {
    if (const auto* timer = qobject_cast<const QTimer*>(receiver)) {
        const QString owner = timer->parent() ? QString::fromLatin1(timer->parent()->metaObject()->className())
                                              : QStringLiteral("QTimer");
        return QStringLiteral("%1 %2ms").arg(owner).arg(timer->interval());
    }
    return QString::fromLatin1(receiver->metaObject()->className());
}

qint64 percentile(QList<qint64> values, double p) {
    if (values.isEmpty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return values.at(std::min<qsizetype>(n - 1, qsizetype(double(n) * p)));
}

}  // namespace tandra::selftest
