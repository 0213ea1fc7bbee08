#include "clock/windows/projector_pump_slot.h"

#include <atomic>
#include <future>
#include <memory>
#include <system_error>
#include <utility>

namespace tandra::clock {

bool start_projector_pump(ClockShared& shared, std::function<void()> body) {
    auto slot = shared.pump.strict();
    if (slot->running || shared.stop.stop_requested()) {
        return false;
    }
    // The last pump cleared `running` under this lock and takes it no more: it ends at once.
    if (slot->thread.joinable()) {
        slot->thread.join();
    }
    slot->running = true;
    try {
        slot->thread = NamedThread(projector_pump_thread_name, std::move(body));
    } catch (const std::system_error&) {
        slot->running = false;
        return false;
    }
    return true;
}

bool projector_pump_ends(ClockShared& shared, const std::function<bool()>& has_work) {
    auto slot = shared.pump.strict();
    if (!shared.stop.stop_requested() && has_work()) {
        return false;
    }
    slot->running = false;
    return true;
}

void join_projector_pump(ClockShared& shared) {
    NamedThread pump;
    {
        // Moved out first: the pump takes this lock once more before it ends.
        auto slot = shared.pump.lenient();
        pump = std::move(slot->thread);
    }
    if (pump.joinable()) {
        pump.join();
    }
}

bool run_between_ticks(ClockShared& shared, PostedJob job) {
    if (shared.stop.stop_requested()) {
        return false;
    }
    shared.renderer_jobs.strict()->push_back(std::move(job));
    shared.stop.wake_for_work();
    return true;
}

bool run_projector_pass(ClockShared& shared, std::function<void(ProgramRenderer&)> job,
                        std::chrono::milliseconds patience) {
    enum : int { waiting, taken, withdrawn };
    auto claim = std::make_shared<std::atomic<int>>(waiting);
    auto ran = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = ran->get_future();
    const bool handed =
        run_between_ticks(shared, [claim, ran, job = std::move(job)](ProgramRenderer* renderer) {
            int expected = waiting;
            if (!claim->compare_exchange_strong(expected, taken)) {
                ran->set_value(false);
                return;
            }
            if (renderer == nullptr) {
                ran->set_value(false);
                return;
            }
            try {
                job(*renderer);
                ran->set_value(true);
            } catch (...) {
                ran->set_value(false);
                throw;  // the clock's panic handling reports it
            }
        });
    if (!handed) {
        return false;
    }
    if (answer.wait_for(patience) != std::future_status::ready) {
        int expected = waiting;
        if (claim->compare_exchange_strong(expected, withdrawn)) {
            return false;
        }
        // The clock thread is drawing the pass right now: its results are on their way.
    }
    return answer.get();
}

}  // namespace tandra::clock
