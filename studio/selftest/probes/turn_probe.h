#pragma once
// How long the GUI thread's event loop goes without turning while a theme is edited: a precise
// 1 ms ticker compares each tick's arrival with the one before, and the excess is the turn that
// just ended, kept as the worst turn with a whole-application restyle in it, the worst right after
// one (the repaint) and the worst other turn, also per named phase. A turn of 16 ms or more is
// logged at once.

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QTimer>

#include <functional>

namespace tandra::selftest {

struct TurnProbe {
    // The clock in milliseconds and the whole-application apply count; tests give their own,
    // else the probe's clock and the theme manager's count.
    explicit TurnProbe(std::function<qint64()> now = {}, std::function<int()> applies = {});

    // One tick of the 1 ms timer.
    void tick();
    // Begins measuring from now: the turns from here on count.
    void startMeasuring();
    // Sets the restyle ratio (`restyleMs` / the reference) and the budget factor (that ratio
    // within 1 to 4).
    void setRestyle(double restyleMs);

    QTimer timer;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    int lastApplies = 0;
    bool measuring = false;
    bool appliedLastTurn = false;
    qint64 worstPlain = 0;
    qint64 worstApply = 0;
    qint64 worstRepaint = 0;
    double referenceRestyle = 15.0;
    double budgetFactor = 1.0;
    double restyleRatio = 0;
    QString phase = QStringLiteral("startup");
    QHash<QString, qint64> worstPerPhase;

  private:
    qint64 nowMs() const;
    int appliesNow() const;
    std::function<qint64()> now_;
    std::function<int()> applies_;
};

}  // namespace tandra::selftest
