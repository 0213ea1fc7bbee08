// The event-loop turn meter fed ticks on a clock the test sets: turns are measured beyond the 1 ms
// interval only once measuring, sorted into apply, repaint and plain turns, and logged from 16 ms.

#include <gtest/gtest.h>

#include <QStringList>

#include "selftest/probes/turn_probe.h"

namespace tandra::selftest {
namespace {

QStringList* logged = nullptr;
void keepInfo(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (logged && type == QtInfoMsg) {
        *logged << text;
    }
}

TEST(TurnProbe, TurnsAreSortedByTheApplyInThemOrJustBefore) {
    qint64 now = 0;
    int applies = 0;
    TurnProbe probe([&now] { return now; }, [&applies] { return applies; });
    QStringList lines;
    logged = &lines;
    const QtMessageHandler before = qInstallMessageHandler(keepInfo);

    now = 500;  // before measuring: a long turn counts for nothing
    probe.tick();
    EXPECT_EQ(probe.worstPlain, 0);
    EXPECT_TRUE(lines.isEmpty());

    probe.startMeasuring();
    probe.phase = "a fast drag";
    const struct {
        qint64 after;  // milliseconds since the tick before
        int applies;
        qint64 plain, apply, repaint;
    } ticks[] = {
        {1, 0, 0, 0, 0},    // exactly on time: a turn of 0
        {16, 0, 15, 0, 0},  // 15 ms: recorded, not logged
        {30, 1, 15, 29, 0}, // an apply in this turn
        {22, 1, 15, 29, 21},// the repaint after it
        {18, 1, 17, 29, 21},// plain again: logged under the phase
    };
    for (const auto& t : ticks) {
        now += t.after;
        applies = t.applies;
        probe.tick();
        EXPECT_EQ(probe.worstPlain, t.plain) << t.after;
        EXPECT_EQ(probe.worstApply, t.apply) << t.after;
        EXPECT_EQ(probe.worstRepaint, t.repaint) << t.after;
    }
    qInstallMessageHandler(before);
    logged = nullptr;
    EXPECT_EQ(probe.worstPerPhase, (QHash<QString, qint64>{{"a fast drag", 17}}));
    EXPECT_EQ(lines, (QStringList{"theme-studio-perf: a turn took 29 ms during the whole-app apply",
                                  "theme-studio-perf: a turn took 21 ms during the repaint after it",
                                  "theme-studio-perf: a turn took 17 ms during a fast drag"}));
}

TEST(TurnProbe, TheBudgetFactorIsTheRestyleRatioWithinOneToFour) {
    TurnProbe probe([] { return qint64(0); }, [] { return 0; });
    probe.setRestyle(90);
    EXPECT_DOUBLE_EQ(probe.restyleRatio, 6);
    EXPECT_DOUBLE_EQ(probe.budgetFactor, 4);
    probe.setRestyle(10);
    EXPECT_NEAR(probe.restyleRatio, 0.667, 0.001);
    EXPECT_DOUBLE_EQ(probe.budgetFactor, 1);
    probe.setRestyle(30);
    EXPECT_DOUBLE_EQ(probe.budgetFactor, 2);
}

}  // namespace
}  // namespace tandra::selftest
