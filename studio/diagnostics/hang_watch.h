#pragma once
// The hang watchdog: a window that stops handling events, or a program clock that stops ticking
// while it runs, is logged once when it stalls and once when it recovers, with a limited number
// of hang dumps beside the log.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class QObject;

namespace tandra::hangwatch {

enum class Thread : int { Ui = 0, Clock = 1 };

// The program clock as one round sees it.
struct ClockPulse {
    std::uint64_t ticks = 0;
    std::uint64_t threadId = 0;
    bool running = false;
    bool rebuilding = false;  // the renderer is being made again
    bool onAir = false;
};

// How many dumps the session may still write: at most three, one every ten minutes.
struct DumpBudget {
    int maxDumps = 3;
    std::int64_t minGapMs = 600000;
    int written = 0;
    std::int64_t lastMs = -1;

    bool allow(std::int64_t nowMs);
};

struct Options {
    int uiMs = 20000;
    int clockMs = 20000;
    int checkMs = 500;
    int beatMaxMs = 1000;
    // Empty: a pulse of zeros, so the clock never counts as running.
    std::function<ClockPulse()> clockPulse;
    // Writes one dump (its number counts from 1) and returns the line to log; empty: no dumps.
    std::function<QString(Thread, const ClockPulse&, int)> dumpHang;
    // Empty: each line to standard error.
    std::function<void(const QString&)> log;
    DumpBudget dumpBudget;
};

struct HangEvent {
    enum Kind : int { Stuck = 0, Resumed = 1 };
    Kind kind = Stuck;
    Thread thread = Thread::Ui;
    std::int64_t ms = 0;
};

// Judges one round from the time, the window's last heartbeat (-1 before the first) and the
// clock's pulse. A round more than the gap after the one before (the machine slept) starts both
// waits afresh.
class HangDetector {
  public:
    HangDetector(std::int64_t uiMs, std::int64_t clockMs, std::int64_t gapMs = 5000)
        : uiMs_(uiMs), clockMs_(clockMs), gapMs_(gapMs) {}

    QList<HangEvent> round(std::int64_t nowMs, std::int64_t lastBeatMs, const ClockPulse& pulse);
    bool uiStuck() const { return uiStuck_; }
    bool clockStuck() const { return clockStuck_; }

  private:
    std::int64_t uiMs_;
    std::int64_t clockMs_;
    std::int64_t gapMs_;
    std::int64_t prevNowMs_ = -1;
    std::int64_t uiBaseMs_ = -1;
    bool uiStuck_ = false;
    std::int64_t uiStuckBeatMs_ = -1;
    std::uint64_t lastTicks_ = 0;
    std::int64_t clockBaseMs_ = -1;
    bool clockStuck_ = false;
};

// Notes the calling thread as the window's; on the GUI thread before `start`.
void noteUiThread();
// Starts the heartbeat on `application`'s thread and the watchdog thread; once per process.
void start(QObject* application, Options options);
void stop();

// The thresholds after TANDRA_HANG_UI_MS and TANDRA_HANG_CLOCK_MS (whole numbers from 500).
Options withEnvironment(Options options);
int heartbeatMs(const Options& options);
QString onLine(const Options& options);
QString eventLine(const HangEvent& event, const ClockPulse& pulse, bool otherStuck);
QString budgetLine(const DumpBudget& budget);

// Asks the crash helper for every thread's stack beside the log (it may hold the studio for it
// only off air) and answers the line that tells how it went.
QString writeHangDump(Thread thread, const ClockPulse& pulse, int n);
QString hangDumpPath(const QString& logPath, int n);
QString threadName(Thread thread);

}  // namespace tandra::hangwatch
