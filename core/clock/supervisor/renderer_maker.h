#pragma once
// Making a new renderer after a lost or hung device asks the graphics driver for a new device, a
// call a driver whose card has not come back can keep for a long time. The making runs on a
// thread of its own ("tandra-render-make") and the rebuild waits for it only as long as its limit;
// a renderer that arrives later is closed at once on that thread and never reaches the clock.
// The owner keeps every making it stopped waiting for and waits for them, within a bound, when it
// goes.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/thread.h"
#include "clock/clock_thread.h"
#include "clock/supervisor_record.h"

namespace tandra {

// Where the maker's lines go (each a whole line ending in a line feed).
using MakerLog = std::function<void(std::string_view line)>;

struct MakingState;

inline constexpr std::string_view making_given_up_closing =
    "the renderer is closing; a device still being made is let go";

class RendererMakers {
  public:
    // `close_bound`: how long the destructor waits for makings that are still running.
    explicit RendererMakers(Milliseconds close_bound = Milliseconds(5'000));
    // Waits up to the bound for late makings and joins those that ended. One still inside the
    // driver is handed to the process, which keeps it without joining: from then on it touches
    // only what it owns, and its late line goes to standard error instead of the owner's log.
    ~RendererMakers();
    RendererMakers(const RendererMakers&) = delete;
    RendererMakers& operator=(const RendererMakers&) = delete;

    // Makes a renderer with `make` on "tandra-render-make", waiting at most `limit` (for ever
    // when the deadline cannot be represented), and no longer once `closing` is set. `clock`
    // times the making for the late line and must outlive this object; `log` is used while this
    // object lives.
    Result<std::unique_ptr<clock::ProgramRenderer>> make_within(
        clock::RendererMaker make, Milliseconds limit, SupervisorClock& clock, MakerLog log,
        const std::atomic<bool>* closing = nullptr);

  private:
    struct Late {
        std::shared_ptr<MakingState> state;
        NamedThread thread;
    };
    // Joins the late makings that have finished.
    void reap();

    Milliseconds close_bound_;
    std::mutex late_lock_;  // "late makers"
    std::vector<Late> late_;
};

}  // namespace tandra
