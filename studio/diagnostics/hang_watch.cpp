#include "diagnostics/hang_watch.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "diagnostics/crash_setup.h"
#include "diagnostics/session_log.h"
#include "diagnostics/test_hooks.h"

namespace tandra::hangwatch {
namespace {

constexpr int kMinThresholdMs = 500;

struct WatchState {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::atomic<std::int64_t> lastBeatMs{-1};
};

std::mutex holderMutex;
std::shared_ptr<WatchState> holder;
std::atomic<std::uint64_t> uiThreadId{0};

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int thresholdFrom(const char* variable, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariable(variable).toInt(&ok);
    return ok && value >= kMinThresholdMs ? value : fallback;
}

QString seconds(int ms) {
    return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(ms / 1000.0, 'f', 1);
}

QString tenths(std::int64_t ms) {
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1);
}

void writeToStderr(const QString& line) {
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
}

void holdUiForTest() {
    const int ms = qEnvironmentVariable("TANDRA_TEST_STALL_UI_MS").toInt();
    std::fprintf(stderr, "hang: (test) holding the UI thread for %d ms\n", ms);
    std::fflush(stderr);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void watch(Options options, const std::shared_ptr<WatchState>& state) {
    crash::guardThread();
    HangDetector detector(options.uiMs, options.clockMs);
    for (;;) {
        {
            std::unique_lock lock(state->mutex);
            if (state->wake.wait_for(lock, std::chrono::milliseconds(options.checkMs),
                                     [&] { return state->stop; })) {
                return;
            }
        }
        const ClockPulse pulse = options.clockPulse();
        const std::int64_t lastBeat = state->lastBeatMs.load();
        const QList<HangEvent> events = detector.round(steadyMs(), lastBeat, pulse);
        for (const HangEvent& event : events) {
            {
                std::lock_guard lock(state->mutex);
                if (state->stop) {
                    return;
                }
            }
            const bool otherStuck =
                event.thread == Thread::Ui ? detector.clockStuck() : detector.uiStuck();
            options.log(eventLine(event, pulse, otherStuck));
            if (event.kind != HangEvent::Stuck || !options.dumpHang) {
                continue;
            }
            if (options.dumpBudget.allow(steadyMs())) {
                const QString line =
                    options.dumpHang(event.thread, pulse, options.dumpBudget.written);
                if (!line.isEmpty()) {
                    options.log(line);
                }
            } else {
                options.log(budgetLine(options.dumpBudget));
            }
        }
    }
}

}  // namespace

bool DumpBudget::allow(std::int64_t nowMs) {
    if (written >= maxDumps || (lastMs != -1 && nowMs - lastMs < minGapMs)) {
        return false;
    }
    lastMs = nowMs;
    ++written;
    return true;
}

QList<HangEvent> HangDetector::round(std::int64_t nowMs, std::int64_t lastBeatMs,
                                     const ClockPulse& pulse) {
    QList<HangEvent> events;
    if (prevNowMs_ != -1 && (nowMs - prevNowMs_ > gapMs_ || nowMs < prevNowMs_)) {
        uiBaseMs_ = nowMs;
        clockBaseMs_ = nowMs;
    }
    prevNowMs_ = nowMs;

    if (lastBeatMs != -1) {
        if (uiStuck_ && lastBeatMs > uiStuckBeatMs_) {
            uiStuck_ = false;
            events.append({HangEvent::Resumed, Thread::Ui, lastBeatMs - uiStuckBeatMs_});
        } else if (!uiStuck_) {
            const std::int64_t waited = nowMs - std::max(lastBeatMs, uiBaseMs_);
            if (waited >= uiMs_) {
                uiStuck_ = true;
                uiStuckBeatMs_ = lastBeatMs;
                events.append({HangEvent::Stuck, Thread::Ui, waited});
            }
        }
    }

    if (clockBaseMs_ == -1) {
        clockBaseMs_ = nowMs;
        lastTicks_ = pulse.ticks;
    }
    if (pulse.ticks == lastTicks_) {
        if (pulse.running && !pulse.rebuilding) {
            if (!clockStuck_ && nowMs - clockBaseMs_ >= clockMs_) {
                clockStuck_ = true;
                events.append({HangEvent::Stuck, Thread::Clock, nowMs - clockBaseMs_});
            }
        } else if (!clockStuck_) {
            clockBaseMs_ = nowMs;  // a stopped or rebuilding clock isn't waiting
        }
    } else {
        if (clockStuck_) {
            clockStuck_ = false;
            events.append({HangEvent::Resumed, Thread::Clock, nowMs - clockBaseMs_});
        }
        lastTicks_ = pulse.ticks;
        clockBaseMs_ = nowMs;
    }
    return events;
}

void noteUiThread() {
    uiThreadId = static_cast<std::uint64_t>(::syscall(SYS_gettid));
}

Options withEnvironment(Options options) {
    options.uiMs = thresholdFrom("TANDRA_HANG_UI_MS", options.uiMs);
    options.clockMs = thresholdFrom("TANDRA_HANG_CLOCK_MS", options.clockMs);
    return options;
}

int heartbeatMs(const Options& options) {
    return std::max(50, std::min(std::max(50, options.uiMs / 4), options.beatMaxMs));
}

QString onLine(const Options& options) {
    return QStringLiteral(
               "hang watch: on (the window after %1 s without a beat, the program clock after %2 "
               "s without a tick)")
        .arg(seconds(options.uiMs), seconds(options.clockMs));
}

QString eventLine(const HangEvent& event, const ClockPulse& pulse, bool otherStuck) {
    const QString duration = tenths(event.ms);
    if (event.kind == HangEvent::Resumed) {
        return event.thread == Thread::Ui
                   ? QStringLiteral("hang: Studio's window is responding again, after %1 s")
                         .arg(duration)
                   : QStringLiteral("hang: the program clock is ticking again, after %1 s")
                         .arg(duration);
    }
    QString line;
    if (event.thread == Thread::Ui) {
        line = QStringLiteral("hang: !!! Studio's window (its UI thread) hasn't responded for %1 s")
                   .arg(duration);
        if (!pulse.running) {
            line += QStringLiteral("; the program clock isn't running");
        } else if (otherStuck) {
            line += QStringLiteral("; the program clock is stuck too");
        } else {
            line += QStringLiteral("; the program clock still ticks");
        }
    } else {
        line = QStringLiteral(
                   "hang: !!! the program clock hasn't ticked for %1 s (it isn't rebuilding the "
                   "renderer)")
                   .arg(duration);
        line += otherStuck ? QStringLiteral("; the window is stuck too")
                           : QStringLiteral("; the window still responds");
    }
    if (pulse.onAir) {
        line += QStringLiteral("; on air (nothing is stopped)");
    }
    return line;
}

QString budgetLine(const DumpBudget& budget) {
    return QStringLiteral(
               "hang: no dump this time (%1 written this session, at most one every %2 "
               "min)")
        .arg(budget.written)
        .arg(budget.minGapMs / 60000);
}

QString threadName(Thread thread) {
    return thread == Thread::Ui ? QStringLiteral("Studio's window (its UI thread)")
                                : QStringLiteral("the program clock");
}

QString hangDumpPath(const QString& logPath, int n) {
    const QFileInfo log(logPath);
    return log.dir().filePath(QStringLiteral("%1.hang-%2.dmp").arg(log.completeBaseName()).arg(n));
}

QString writeHangDump(Thread thread, const ClockPulse& pulse, int n) {
    const QString logPath = sessionlog::currentPath();
    if (logPath.isEmpty()) {
        return QStringLiteral("hang: no dump (Studio isn't keeping a log file this session)");
    }
    const QString path = QDir::toNativeSeparators(QFileInfo(hangDumpPath(logPath, n)).absoluteFilePath());
    const std::uint64_t threadId = thread == Thread::Clock ? pulse.threadId : uiThreadId.load();
    quint64 kib = 0;
    quint32 error = 0;
    // On air, Studio itself is never held for a dump.
    const int result = crash::dumpHang(path, static_cast<quint32>(threadId), !pulse.onAir, kib, error);
    const QString note = QStringLiteral("%1 is thread %2 in it").arg(threadName(thread)).arg(threadId);
    const QString name = QFileInfo(path).fileName();
    switch (result) {
        case 1:
            return QStringLiteral(
                       "hang: dump written: %1 (%2 KB; every thread's stack, %3), beside this log in "
                       "Studio's logs folder (Help › Show Log Files)")
                .arg(name)
                .arg(kib)
                .arg(note);
        case 2:
            return QStringLiteral(
                       "hang: dump written: %1 (%2 KB, of Studio itself: the snapshot failed with "
                       "error %3; %4), beside this log in Studio's logs folder (Help › Show Log "
                       "Files)")
                .arg(name)
                .arg(kib)
                .arg(error)
                .arg(note);
        case 3:
            return QStringLiteral("hang: dump not written (error %1%2)")
                .arg(error)
                .arg(pulse.onAir ? QStringLiteral("; on air, so Studio itself isn't held for one")
                                 : QString());
        case 4:
            return QStringLiteral("hang: dump not finished after 15 s (%1 may be incomplete)")
                .arg(name);
        default:
            return QStringLiteral("hang: no dump (the crash helper isn't running)");
    }
}

void start(QObject* application, Options options) {
    std::shared_ptr<WatchState> state;
    {
        std::lock_guard lock(holderMutex);
        if (holder != nullptr) {
            return;
        }
        holder = std::make_shared<WatchState>();
        state = holder;
    }
    options = withEnvironment(std::move(options));
    if (!options.log) {
        options.log = writeToStderr;
    }
    if (!options.clockPulse) {
        options.clockPulse = [] { return ClockPulse{}; };
    }
    auto* beat = new QTimer(application);
    beat->setInterval(heartbeatMs(options));
    const bool testStall = testHooksOn() &&
                           qEnvironmentVariable("TANDRA_TEST_STALL_UI_MS").toInt() > 0;
    auto first = std::make_shared<bool>(true);
    QObject::connect(beat, &QTimer::timeout, application, [state, testStall, first, application] {
        state->lastBeatMs.exchange(steadyMs());
        if (*first && testStall) {
            const QByteArray after = qgetenv("TANDRA_TEST_STALL_UI_AFTER_MS");
            const int afterMs =
                qEnvironmentVariableIsSet("TANDRA_TEST_STALL_UI_AFTER_MS") ? after.toInt() : 1000;
            QTimer::singleShot(afterMs, application, holdUiForTest);
        }
        *first = false;
    });
    beat->start();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, stop);
    }
    options.log(onLine(options));
    std::thread([options, state] { watch(options, state); }).detach();
}

void stop() {
    std::shared_ptr<WatchState> state;
    {
        std::lock_guard lock(holderMutex);
        state = holder;
    }
    if (state == nullptr) {
        return;
    }
    {
        std::lock_guard lock(state->mutex);
        state->stop = true;
    }
    state->wake.notify_all();
}

}  // namespace tandra::hangwatch
