#pragma once
// The records a pointer-drag check's press, steps and verdict share: `Run` for the scrub check
// (its steps, the next one, the synthetic events' clock and what failed), `Stats` for the volume
// drag (wall and processor time per move, in microseconds).

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tandra::selftest {

struct Run {
    // (offset from the press point in pixels, pause after the move in milliseconds)
    QList<std::pair<int, int>> steps;
    int next = 0;
    int clock = 1000;
    QStringList problems;

    // The time stamp of the next synthetic mouse event: 16 ms after the one before.
    int stamp();
    // Before a further drag of the verdict: its press comes 1016 ms after the last event.
    void pauseBeforeDrag();
    // "<name>: ok", or "<name>: FAIL " and the problems, repeated ones once, joined by "; ".
    QString verdict(const QString& name) const;
};

// The scrub check's main drag: +3 to +36 px and back to +12 px, 16 ms apart; "rest" waits 900 ms
// after +36 px.
QList<std::pair<int, int>> scrubSteps(bool rest);

struct Stats {
    qint64 wallTotal = 0;
    qint64 wallWorst = 0;
    qint64 workTotal = 0;
    qint64 workWorst = 0;
    QList<qint64> wallSamples;
    QList<qint64> workSamples;

    // One move's wall and processor microseconds.
    void add(qint64 wall, qint64 work);
};

// Average, worst and 95th percentile of one kind of time, in milliseconds.
struct TimeSummary {
    double averageMs = 0;
    double worstMs = 0;
    double p95Ms = 0;
};
TimeSummary summarize(qint64 total, qint64 worst, const QList<qint64>& samples);

}  // namespace tandra::selftest
