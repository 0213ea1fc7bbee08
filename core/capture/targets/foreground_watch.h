#pragma once
// Which window is in front, looked at twice a second by a background thread of its own
// ("tandra-foreground") so that a game capture can follow the game being played without asking
// the desktop on its own thread. The first read starts the thread and reads empty until its
// first look. The last core's close stops it (within a bound) so that no look is still inside
// the X connection when the library goes; the next read starts it again.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "capture/targets/target_records.h"

namespace tandra::capture {

inline constexpr const char* foreground_thread = "tandra-foreground";

// One look at the desktop: the window in front, or none.
using ForegroundLook = std::function<std::optional<WindowRecord>()>;
// Made on the watch thread as it starts and dropped there as it ends (an X connection, say).
using ForegroundLookMaker = std::function<ForegroundLook()>;

class ForegroundWatch {
  public:
    explicit ForegroundWatch(ForegroundLookMaker maker,
                             std::chrono::milliseconds period = std::chrono::milliseconds(500));
    // Stops the thread, waiting for it as `stop` does.
    ~ForegroundWatch();
    ForegroundWatch(const ForegroundWatch&) = delete;
    ForegroundWatch& operator=(const ForegroundWatch&) = delete;

    // The window of the last look; starts the thread when it doesn't run.
    std::optional<WindowRecord> current();
    // Ends the thread after the look under way and waits for it, at most `bound`: true when it
    // ended (a thread that didn't is left to end on its own and said on standard error). The
    // slot reads empty afterwards.
    bool stop(std::chrono::milliseconds bound = std::chrono::seconds(5));
    bool running() const;

  private:
    struct Run;
    void start_locked();

    ForegroundLookMaker maker_;
    std::chrono::milliseconds period_;
    mutable std::mutex lock_;  // "foreground"
    std::shared_ptr<Run> run_;
    std::thread thread_;
};

// The process's watch over $DISPLAY's X server (a desktop it can't reach has nothing in front).
ForegroundWatch& process_foreground_watch();
std::optional<WindowRecord> current_foreground();
// For the last core's close.
bool stop_foreground_watch(std::chrono::milliseconds bound = std::chrono::seconds(5));

}  // namespace tandra::capture
