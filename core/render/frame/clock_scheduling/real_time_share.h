#pragma once
// What a thread granted better scheduling keeps it for. Its pacing (the sleep to its next
// deadline and the wake) always has the grant; its work has it only while that work is bounded:
// work known to have no bound (drawing on the processor) and a period whose work took more of
// the processor than a share of the period run with the thread's ordinary scheduling, so the
// threads that take its results (the encoders, the writer, the window) keep their time. Work
// that fits its share again for a second takes the grant back.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "render/frame/clock_scheduling/clock_scheduling.h"

namespace tandra::render {

// The part of each period the work may take of the processor with the grant.
inline constexpr double real_time_work_share = 0.5;
// How long work must fit its share before it takes the grant again.
inline constexpr std::chrono::seconds real_time_work_fits_for{1};

// The calling thread's processor time (CLOCK_THREAD_CPUTIME_ID).
std::chrono::nanoseconds thread_processor_time();

class RealTimeShare {
  public:
    using ProcessorClock = std::function<std::chrono::nanoseconds()>;
    // `guard` is the thread's grant, none when nothing was granted (every call then does
    // nothing); `say` hears the first change of each kind, for the thread's log.
    RealTimeShare(ClockSchedulingGuard* guard, std::function<void(std::string_view)> say,
                  ProcessorClock processor = thread_processor_time);

    // Before a period's work; `unbounded` when the work is known to have no bound.
    void work_begins(bool unbounded);
    // After a period's work, sleep included: its processor time against `period` decides
    // where the next period's work runs.
    void work_ends(std::chrono::nanoseconds period);
    // Around each sleep to a deadline: the grant is held while the thread sleeps and wakes.
    void pacing_begins();
    void pacing_ends();
    // Whether the work runs with the grant now.
    bool work_has_grant() const;
    // Around work with no bound outside the periods (making a device, where a software
    // rasterizer compiles its shaders): without the grant where it can be taken again after; a
    // grant lent only once is kept rather than lost for it.
    void one_off_work_begins();
    void one_off_work_ends();
    // The thread's last work, once its periods are over: letting go of what it made (a device,
    // the captures and players it drew), which the thread ending it waits for. It runs with the
    // grant whatever the periods' work ran with, so that wait isn't spent behind every busy
    // thread of the machine; the grant goes with the thread.
    void last_work_begins();

  private:
    void take_grant();

    ClockSchedulingGuard* guard_;
    std::function<void(std::string_view)> say_;
    ProcessorClock processor_;
    std::chrono::nanoseconds work_from_{0};
    bool ordinary_work_ = false;
    bool unbounded_ = false;
    bool over_share_ = false;                  // a period passed its share and has not fit since
    std::chrono::nanoseconds fitting_for_{0};  // how long the work has fit its share since
    bool said_unbounded_ = false;
    bool said_over_share_ = false;
    bool said_lost_ = false;
    bool set_aside_ = false;  // given back for one-off work
};

// One-off work with no bound, for its scope.
class OneOffWork {
  public:
    explicit OneOffWork(RealTimeShare& share) : share_(share) { share_.one_off_work_begins(); }
    ~OneOffWork() { share_.one_off_work_ends(); }
    OneOffWork(const OneOffWork&) = delete;
    OneOffWork& operator=(const OneOffWork&) = delete;

  private:
    RealTimeShare& share_;
};

// A sleep that holds the grant while it lasts.
class PacingWithGrant {
  public:
    explicit PacingWithGrant(RealTimeShare& share) : share_(share) { share_.pacing_begins(); }
    ~PacingWithGrant() { share_.pacing_ends(); }
    PacingWithGrant(const PacingWithGrant&) = delete;
    PacingWithGrant& operator=(const PacingWithGrant&) = delete;

  private:
    RealTimeShare& share_;
};

}  // namespace tandra::render
