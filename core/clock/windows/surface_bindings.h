#pragma once
// The windows the front end bound for presenting, shared between the C interface's callers and
// the clock thread: binding, waking and unbinding on one side, the tick's copy of the bound
// windows and the settling of its reports on the other.
//
// Unbinding is made safe for the front end's next step, destroying the window: it first retires
// the window's presenter (nothing more is shown in the window, and a picture being shown is
// waited for), then waits, for at most `unbind_wait`, until the clock has let the window's
// surface go.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "clock/windows/window_binding.h"

namespace tandra::clock {

inline constexpr std::chrono::milliseconds unbind_wait{1000};

class SurfaceBindings {
  public:
    // Binds the window (a new generation unless the same window on the same display is bound
    // already, whose size is then updated); a size of 0 counts as 1. `wayland`: the window is a
    // wl_surface* and the display a wl_display*.
    void bind(uint32_t surface, void* display, uint64_t window, uint32_t width, uint32_t height,
              bool wayland = false);

    // Lets the window go: retires its presenter, then waits until two ticks have settled since,
    // for at most `wait`. Returns at once when nothing is bound or the bindings are closed.
    void unbind(uint32_t surface, std::chrono::milliseconds wait = unbind_wait);

    // Asks for the window's picture to be presented again in the next tick.
    void wake(uint32_t surface);

    bool bound(uint32_t surface) const;

    // The clock's side. The bound windows for this tick (their wake marks taken).
    std::vector<BoundWindow> windows_for_tick();
    // Keeps the retire hooks of windows still bound at the generation reported (a hook of a
    // window unbound meanwhile is called here, so its presenter shows nothing more) and counts
    // the tick as settled.
    void settle_tick(std::vector<WindowReport>& reports);
    // The clock has stopped: no unbind waits for it any more.
    void close();

  private:
    struct Entry {
        BoundWindow window;
        std::function<void()> retire;
    };
    Entry* find(uint32_t surface);

    mutable std::mutex lock_;  // "present"
    std::condition_variable settled_;
    std::vector<Entry> entries_;
    uint64_t next_generation_ = 1;
    uint64_t ticks_settled_ = 0;
    bool closed_ = false;
};

}  // namespace tandra::clock
