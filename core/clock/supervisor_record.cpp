#include "clock/supervisor_record.h"

#include <thread>

namespace tandra {
namespace {

class SystemSupervisorClock : public SupervisorClock {
  public:
    SteadyTime now() const override { return std::chrono::steady_clock::now(); }
    int64_t unix_ms() const override {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
        return ms < 0 ? 0 : ms;
    }
    void sleep_for(Milliseconds pause) override { std::this_thread::sleep_for(pause); }
};

}  // namespace

SupervisorClock& system_supervisor_clock() {
    // Never destroyed: a watchdog may still look at it while the process exits.
    static SystemSupervisorClock* const clock = new SystemSupervisorClock;
    return *clock;
}

void note_frame_failure(SupervisorRecord& shared, SupervisorClock& clock, std::string_view text) {
    shared.first_failure.with([&](std::optional<FirstFailure>& first) {
        if (!first) {
            first = FirstFailure{clock.now(), std::string(text)};
        }
    });
}

void note_frame_success(SupervisorRecord& shared, SupervisorClock& clock) {
    shared.first_failure.set(std::nullopt);
    if (std::optional<SteadyTime> made = shared.renderer_made_at.exchange(std::nullopt)) {
        shared.first_frame_delay.set(
            std::chrono::duration_cast<Milliseconds>(clock.now() - *made));
    }
}

ClockFigures& clock_figures() {
    static ClockFigures figures;
    return figures;
}

}  // namespace tandra
