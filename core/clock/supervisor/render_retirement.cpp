#include "clock/supervisor/render_retirement.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "base/thread.h"
#include "clock/supervisor/render_supervisor.h"

namespace tandra {

namespace {

constexpr std::string_view retire_tag = "[render-supervisor] ";

}  // namespace

void log_to_standard_error(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void run_renderer_retirement(RendererRetirement job, const SupervisorClock& clock,
                             const RetirementLog& log) {
    std::exception_ptr failure;
    try {
        std::exchange(job.release, {})();
    } catch (...) {
        failure = std::current_exception();
    }
    const SteadyTime ended = clock.now();
    const std::optional<SteadyTime::duration> elapsed =
        ended >= job.handed_over_at ? std::optional(ended - job.handed_over_at) : std::nullopt;
    if (failure) {
        log(fmt::format("{}the old renderer panicked as it closed ({}); going on\n", retire_tag,
                        panic_payload_message(failure)));
    } else if (elapsed &&
               std::chrono::duration_cast<std::chrono::seconds>(*elapsed) >= retirement_wait) {
        const std::chrono::duration<double> again = clock.now() - job.handed_over_at;
        log(fmt::format("{}the old renderer finished closing after {:.1f} s\n", retire_tag,
                        again.count()));
    }
    (void)job.done.try_send(RetirementDone{});
}

bool retire_on_worker(std::function<void()> release, Milliseconds wait) {
    const SupervisorClock& clock = system_supervisor_clock();
    auto [done, signal] = make_channel<RetirementDone>(1);
    // Kept here too, so that a worker that cannot start leaves the release to run on this thread.
    auto kept = std::make_shared<std::function<void()>>(std::move(release));
    RendererRetirement job{[kept] { std::exchange(*kept, {})(); }, std::move(done), clock.now()};
    try {
        std::thread([job = std::move(job),
                     name = os_thread_name("tandra-render-retire")]() mutable {
            set_current_thread_name(name);
            run_renderer_retirement(std::move(job), system_supervisor_clock(),
                                    log_to_standard_error);
        }).detach();
    } catch (const std::system_error& error) {
        log_to_standard_error(fmt::format(
            "{}couldn't start a thread to close the old renderer ({}); closing it here\n", retire_tag,
            error.what()));
        if (*kept) {
            std::exchange(*kept, {})();
        }
        return true;
    }
    return signal.recv_timeout(wait).has_value();
}

}  // namespace tandra
