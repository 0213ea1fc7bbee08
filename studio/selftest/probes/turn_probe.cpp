#include "selftest/probes/turn_probe.h"

#include <QDebug>

#include <algorithm>
#include <utility>

#include "theme/theme_manager.h"

namespace tandra::selftest {

TurnProbe::TurnProbe(std::function<qint64()> now, std::function<int()> applies)
    : now_(std::move(now)), applies_(std::move(applies)) {}

qint64 TurnProbe::nowMs() const {
    return now_ ? now_() : clock.elapsed();
}

int TurnProbe::appliesNow() const {
    return applies_ ? applies_() : ThemeManager::instance().appliesDone();
}

void TurnProbe::tick() {
    const qint64 now = nowMs();
    const qint64 previous = lastTick;
    lastTick = now;
    const int applies = appliesNow();
    const int previousApplies = lastApplies;
    lastApplies = applies;
    const bool appliedBefore = appliedLastTurn;
    appliedLastTurn = applies != previousApplies;
    if (!measuring) {
        return;
    }
    const qint64 turn = now - (previous + 1);
    QString during;
    if (applies != previousApplies) {
        worstApply = std::max(worstApply, turn);
        during = QStringLiteral("the whole-app apply");
    } else if (appliedBefore) {
        worstRepaint = std::max(worstRepaint, turn);
        during = QStringLiteral("the repaint after it");
    } else {
        worstPlain = std::max(worstPlain, turn);
        worstPerPhase[phase] = std::max(worstPerPhase.value(phase, 0), turn);
        during = phase;
    }
    if (turn >= 16) {
        qInfo().noquote() << "theme-studio-perf: a turn took" << turn << "ms during" << during;
    }
}

void TurnProbe::startMeasuring() {
    // The apply count is not zeroed: the count now stands in for 0.
    lastApplies = appliesNow();
    lastTick = nowMs();
    measuring = true;
}

void TurnProbe::setRestyle(double restyleMs) {
    restyleRatio = restyleMs / referenceRestyle;
    budgetFactor = std::clamp(restyleRatio, 1.0, 4.0);
}

}  // namespace tandra::selftest
