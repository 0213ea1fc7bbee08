#include "output/sink/watch/sink_drain.h"

#include <system_error>
#include <utility>

namespace tandra::output {

void run_sink_drain(DrainJob job) {
    // A thread that failed has ended as well; the status says what is known.
    if (job.delay_thread.joinable()) {
        job.delay_thread.join();
    }
    if (job.sink_thread.joinable()) {
        job.sink_thread.join();
    }
    SinkStatus last = *lock_sink_status(*job.status);
    if (job.watch) {
        close_sink_watch(*job.watch, std::nullopt);
    }
    (void)job.result.send(DrainMessage{job.sink_id, std::move(last)});
}

std::expected<NamedThread, OutputError> start_sink_drain(DrainJob job) {
    try {
        return NamedThread("tandra-out-drain",
                           [job = std::move(job)]() mutable { run_sink_drain(std::move(job)); });
    } catch (const std::system_error& failure) {
        return std::unexpected(OutputError(Other{failure.code().message()}));
    }
}

}  // namespace tandra::output
