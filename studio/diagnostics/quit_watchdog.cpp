#include "diagnostics/quit_watchdog.h"

#include <pthread.h>

#include <QDebug>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "diagnostics/crash_setup.h"
#include "diagnostics/restart_guard.h"
#include "diagnostics/shutdown.h"

namespace tandra::shutdown {

void beginQuit() {
    if (recovery::RestartGuard* guard = recovery::processGuard()) {
        guard->disarm();
    }
    step(QStringLiteral("quitting (the restart after a crash is off)"));
}

QuitWatchdog::~QuitWatchdog() {
    finish();
}

void QuitWatchdog::start(int milliseconds, int exitCode) {
    if (thread_.joinable()) {
        return;
    }
    thread_ = std::thread([this, milliseconds, exitCode] {
        pthread_setname_np(pthread_self(), "tandra-quit-watch");
        crash::guardThread();
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this] { return finished_; })) {
            return;
        }
        if (recovery::RestartGuard* guard = recovery::processGuard()) {
            guard->disarm();
        }
        qWarning().noquote() << "shutdown: the quit did not finish in time; ending the process";
        runBeforeEnd();
        std::_Exit(exitCode);
    });
}

void QuitWatchdog::finish() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

namespace {

std::unique_ptr<QuitWatchdog>& processWatch() {
    static std::unique_ptr<QuitWatchdog> watch;
    return watch;
}

// When the process watch began and the code it ends the process with.
struct WatchStart {
    std::chrono::steady_clock::time_point at;
    int exitCode = 0;
};
WatchStart& watchStart() {
    static WatchStart start;
    return start;
}

// Whether the quit being watched may be called off.
bool& refusableSlot() {
    static bool refusable = true;
    return refusable;
}

}  // namespace

void begin(const QString& reason, int milliseconds, int exitCode, bool refusable) {
    std::unique_ptr<QuitWatchdog>& watch = processWatch();
    if (watch) {
        refusableSlot() = refusableSlot() && refusable;
        return;
    }
    refusableSlot() = refusable;
    watchStart() = {std::chrono::steady_clock::now(), exitCode};
    watch = std::make_unique<QuitWatchdog>();
    watch->start(milliseconds, exitCode);
    step(QStringLiteral("quit watch started (%1, %2 ms)").arg(reason).arg(milliseconds));
}

void cancel() {
    std::unique_ptr<QuitWatchdog>& watch = processWatch();
    if (!watch || !refusableSlot()) {
        return;
    }
    watch.reset();
    qWarning().noquote() << "shutdown: the quit was called off; the quit watch is cancelled";
}

void end() {
    processWatch().reset();
    refusableSlot() = true;
}

bool refusable() {
    return !processWatch() || refusableSlot();
}

void finish(int moreMilliseconds) {
    std::unique_ptr<QuitWatchdog>& watch = processWatch();
    if (!watch) {
        return;
    }
    watch.reset();
    const WatchStart started = watchStart();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started.at);
    qInfo().noquote() << QStringLiteral("shutdown: done in %1 ms").arg(took.count());
    watch = std::make_unique<QuitWatchdog>();
    watch->start(moreMilliseconds, started.exitCode);
}

bool watching() {
    return processWatch() != nullptr;
}

}  // namespace tandra::shutdown
