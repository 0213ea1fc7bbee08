#pragma once
// Ends a quit that hangs. Its exit is a quit, not a crash: the restart is disarmed first, so a
// studio that was live and hung while quitting does not come back live.

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tandra::shutdown {

class QuitWatchdog {
  public:
    QuitWatchdog() = default;
    ~QuitWatchdog();
    QuitWatchdog(const QuitWatchdog&) = delete;
    QuitWatchdog& operator=(const QuitWatchdog&) = delete;

    // Starts the watch; after `milliseconds` without `finish` the process ends with `exitCode`.
    void start(int milliseconds, int exitCode);
    void finish();

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    std::thread thread_;
};

// The first quit step: disarms the restart (and records the step).
void beginQuit();

// The process-wide quit watch: `begin` starts it for `reason` (nothing when one already runs):
// the program ends with `exitCode` unless `cancel` (the quit was called off: logged) or `end`
// (the quit is done) comes within `milliseconds`. A quit begun with `refusable` false (an end
// the system asked for) can't be called off: `cancel` does nothing then, and a quit stays
// refusable only while every `begin` of it was.
void begin(const QString& reason, int milliseconds, int exitCode, bool refusable = true);
void cancel();
void end();
// Whether the quit under way may still be called off (the window asks before it ends what is on
// air); true while none runs.
bool refusable();
// The quit is done: when a watch runs, "shutdown: done in N ms" is logged and the process gets
// `moreMilliseconds` more to end before the watch ends it with the same code.
void finish(int moreMilliseconds);
bool watching();

}  // namespace tandra::shutdown
