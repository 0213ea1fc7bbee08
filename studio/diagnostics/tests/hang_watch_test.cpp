// The hang watchdog: a window or a running program clock that stalls is reported once when it
// stalls and once when it recovers; a paused machine, a stopped or rebuilding clock and a window
// before its first beat are never reported; dumps stay within their budget.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <mutex>
#include <thread>

#include "diagnostics/hang_watch.h"
#include "diagnostics/log_folder.h"
#include "testing/qt_eventually.h"

namespace tandra::hangwatch {
namespace {

QString text(const QList<HangEvent>& events) {
    QStringList parts;
    for (const HangEvent& event : events) {
        parts << QStringLiteral("%1 %2 %3")
                     .arg(event.kind == HangEvent::Stuck ? "stuck" : "resumed")
                     .arg(event.thread == Thread::Ui ? "ui" : "clock")
                     .arg(event.ms);
    }
    return parts.join(", ");
}

// Rounds every 500 ms from `from` to `to`, the window beating at `beat` (-1: never) and the clock
// as `pulse`; the events of all rounds.
std::string rounds(HangDetector& detector, std::int64_t from, std::int64_t to, std::int64_t beat,
                   const ClockPulse& pulse) {
    QList<HangEvent> events;
    for (std::int64_t now = from; now <= to; now += 500) {
        events += detector.round(now, beat, pulse);
    }
    return text(events).toStdString();
}

const ClockPulse stopped{};
ClockPulse ticking(std::uint64_t ticks) {
    return {ticks, 7, true, false, false};
}

TEST(HangDetector, TheWindowIsReportedOnceWhenItStallsAndOnceWhenItBeatsAgain) {
    HangDetector detector(20000, 20000);
    EXPECT_EQ(rounds(detector, 0, 40000, -1, stopped), "") << "nothing before the first beat";
    EXPECT_EQ(rounds(detector, 40500, 60000, 40500, stopped), "");
    EXPECT_EQ(rounds(detector, 60500, 60500, 40500, stopped), "stuck ui 20000");
    EXPECT_EQ(rounds(detector, 61000, 65000, 40500, stopped), "") << "said once";
    // The stall lasted from the last beat before it to the first after it.
    EXPECT_EQ(rounds(detector, 65500, 65500, 65500, stopped), "resumed ui 25000");
    EXPECT_EQ(rounds(detector, 66000, 70000, 69500, stopped), "");
}

TEST(HangDetector, APausedMachineStartsBothWaitsAfresh) {
    HangDetector detector(20000, 20000);
    EXPECT_EQ(rounds(detector, 0, 1000, 1000, ticking(5)), "");
    // Thirty seconds without a round: neither the beat nor the tick is judged on them.
    EXPECT_EQ(rounds(detector, 31000, 31000, 1000, ticking(5)), "");
    EXPECT_EQ(rounds(detector, 31500, 50500, 1000, ticking(5)), "");
    EXPECT_EQ(rounds(detector, 51000, 51000, 1000, ticking(5)),
              "stuck ui 20000, stuck clock 20000");
    EXPECT_TRUE(detector.uiStuck());
    EXPECT_TRUE(detector.clockStuck());
}

TEST(HangDetector, AStoppedOrRebuildingClockIsNeverStuck) {
    HangDetector detector(20000, 20000);
    ClockPulse rebuilding = ticking(3);
    rebuilding.rebuilding = true;
    EXPECT_EQ(rounds(detector, 0, 30000, 0, stopped), "stuck ui 20000");
    EXPECT_EQ(rounds(detector, 30500, 60000, 0, rebuilding), "");
    // Running from 60500 on: its wait counts from the last round it was rebuilding.
    EXPECT_EQ(rounds(detector, 60500, 79500, 0, ticking(3)), "");
    EXPECT_EQ(rounds(detector, 80000, 80000, 0, ticking(3)), "stuck clock 20000");
    EXPECT_EQ(rounds(detector, 80500, 80500, 0, ticking(4)), "resumed clock 20500");
}

TEST(HangWatch, LinesSayWhatStalledAndWhatTheOtherThreadDoes) {
    ClockPulse onAir = ticking(1);
    onAir.onAir = true;
    const struct {
        HangEvent event;
        ClockPulse pulse;
        bool otherStuck;
        const char* line;
    } cases[] = {
        {{HangEvent::Stuck, Thread::Ui, 20500},
         stopped,
         false,
         "hang: !!! Studio's window (its UI thread) hasn't responded for 20.5 s; the program "
         "clock isn't running"},
        {{HangEvent::Stuck, Thread::Ui, 20000},
         ticking(1),
         true,
         "hang: !!! Studio's window (its UI thread) hasn't responded for 20.0 s; the program "
         "clock is stuck too"},
        {{HangEvent::Stuck, Thread::Ui, 21000},
         onAir,
         false,
         "hang: !!! Studio's window (its UI thread) hasn't responded for 21.0 s; the program "
         "clock still ticks; on air (nothing is stopped)"},
        {{HangEvent::Stuck, Thread::Clock, 20000},
         ticking(1),
         false,
         "hang: !!! the program clock hasn't ticked for 20.0 s (it isn't rebuilding the "
         "renderer); the window still responds"},
        {{HangEvent::Stuck, Thread::Clock, 20000},
         onAir,
         true,
         "hang: !!! the program clock hasn't ticked for 20.0 s (it isn't rebuilding the "
         "renderer); the window is stuck too; on air (nothing is stopped)"},
        {{HangEvent::Resumed, Thread::Ui, 25000},
         stopped,
         false,
         "hang: Studio's window is responding again, after 25.0 s"},
        {{HangEvent::Resumed, Thread::Clock, 1234},
         stopped,
         false,
         "hang: the program clock is ticking again, after 1.2 s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eventLine(c.event, c.pulse, c.otherStuck).toStdString(), c.line);
    }
}

TEST(HangWatch, TheDumpBudgetAllowsThreeOneEveryTenMinutes) {
    DumpBudget budget;
    const std::int64_t minute = 60000;
    EXPECT_TRUE(budget.allow(0));
    EXPECT_FALSE(budget.allow(9 * minute));
    EXPECT_EQ(budgetLine(budget),
              "hang: no dump this time (1 written this session, at most one every 10 min)");
    EXPECT_TRUE(budget.allow(10 * minute));
    EXPECT_TRUE(budget.allow(20 * minute));
    EXPECT_FALSE(budget.allow(60 * minute)) << "a fourth stall";
    EXPECT_EQ(budget.written, 3);
}

TEST(HangWatch, ThresholdsFromTheEnvironmentAndTheHeartbeat) {
    const struct {
        const char* value;
        int uiMs;
        int beatMs;
    } cases[] = {{"499", 20000, 1000},  {"500", 500, 125},      {"2000", 2000, 500},
                 {"soon", 20000, 1000}, {"-1000", 20000, 1000}, {"", 20000, 1000}};
    for (const auto& c : cases) {
        qputenv("TANDRA_HANG_UI_MS", c.value);
        const Options options = withEnvironment({});
        EXPECT_EQ(options.uiMs, c.uiMs) << c.value;
        EXPECT_EQ(heartbeatMs(options), c.beatMs) << c.value;
    }
    qunsetenv("TANDRA_HANG_UI_MS");
    Options options;
    options.clockMs = 2500;
    EXPECT_EQ(onLine(options),
              "hang watch: on (the window after 20 s without a beat, the program clock after 2.5 "
              "s without a tick)");
}

TEST(HangWatch, DumpsAreNamedAfterTheLogAndNeedOne) {
    EXPECT_EQ(hangDumpPath("/logs/2025-03-01 20-15-07 (2).txt", 3),
              "/logs/2025-03-01 20-15-07 (2).hang-3.dmp");
    logfolder::setPaths({}, {}, {});
    EXPECT_EQ(writeHangDump(Thread::Ui, {}, 1),
              "hang: no dump (Studio isn't keeping a log file this session)");
    // A test program never loads the crash library: no helper to ask.
    logfolder::setPaths("/logs", "/logs/a.txt", {});
    EXPECT_EQ(writeHangDump(Thread::Clock, {}, 1), "hang: no dump (the crash helper isn't running)");
    logfolder::setPaths({}, {}, {});
}

// The window held for well over its threshold: one stalled line with its dump's line, then one
// line once it beats again.
TEST(HangWatch, AHeldWindowIsReportedAndItsRecoveryToo) {
    // Well above what a busy machine holds a thread for, and the hold well above that.
    qputenv("TANDRA_HANG_UI_MS", "1500");
    struct Heard {
        std::mutex mutex;
        QStringList lines;
    };
    auto heard = std::make_shared<Heard>();
    Options options;
    options.dumpHang = writeHangDump;
    options.log = [heard](const QString& line) {
        std::lock_guard lock(heard->mutex);
        heard->lines << line;
    };
    logfolder::setPaths({}, {}, {});
    noteUiThread();
    start(QCoreApplication::instance(), options);
    qunsetenv("TANDRA_HANG_UI_MS");
    auto pump = [](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    };
    pump(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));  // the held window
    auto lines = [heard] {
        std::lock_guard lock(heard->mutex);
        return heard->lines;
    };
    QElapsedTimer waited;
    waited.start();
    while (lines().filter("responding again").isEmpty() &&
           waited.elapsed() < testing_support::hangLimitMs) {
        pump(100);
    }
    stop();
    const QStringList got = lines();
    ASSERT_GE(got.size(), 4) << got.join('\n').toStdString();
    EXPECT_EQ(got.at(0),
              "hang watch: on (the window after 1.5 s without a beat, the program clock after 20 s "
              "without a tick)");
    EXPECT_TRUE(
        got.at(1).startsWith("hang: !!! Studio's window (its UI thread) hasn't responded "
                             "for "))
        << got.join('\n').toStdString();
    EXPECT_TRUE(got.at(1).endsWith("; the program clock isn't running"));
    EXPECT_EQ(got.at(2), "hang: no dump (Studio isn't keeping a log file this session)");
    EXPECT_TRUE(got.at(3).startsWith("hang: Studio's window is responding again, after "));
    EXPECT_EQ(got.filter("hasn't responded").size(), 1) << got.join('\n').toStdString();
}

}  // namespace
}  // namespace tandra::hangwatch
