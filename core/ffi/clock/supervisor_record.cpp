#include "ffi/clock/supervisor_record.h"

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
    static SystemSupervisorClock clock;
    return clock;
}

ClockFigures& clock_figures() {
    static ClockFigures figures;
    return figures;
}

}  // namespace tandra
