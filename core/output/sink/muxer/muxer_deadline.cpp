#include "output/sink/muxer/muxer_deadline.h"

#include <cerrno>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/error.h>
}

#include <fmt/format.h>

namespace tandra::output {
namespace {

std::string seconds_text(std::chrono::milliseconds limit) {
    return fmt::format("{:.0f}", std::chrono::duration<double>(limit).count());
}

}  // namespace

void rearm(InterruptGuard& guard, std::chrono::milliseconds limit) {
    guard.started = guard.clock.now();
    guard.limit_ns = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count());
    guard.last_poll_ns.store(0);
    guard.outcome.store(0);
}

OutputError open_timed_out(const MuxerTarget& target, std::chrono::milliseconds limit) {
    if (std::holds_alternative<MuxerFile>(target)) {
        return muxer_failure(target, fmt::format("the file didn't open within {} s; check the "
                                                 "drive it is on",
                                                 seconds_text(limit)));
    }
    return muxer_failure(target, fmt::format("the stream didn't open within {} s; check the "
                                             "address and that the receiver is running",
                                             seconds_text(limit)));
}

OutputError guarded_call_error(const MuxerDeadlines& run, int code, bool opening) {
    if (run.guard->aborted.load()) {
        return muxer_failure(run.target, "the sink was stopped while it was writing");
    }
    const std::optional<InterruptReason> reason = interrupt_reason(*run.guard);
    if (reason == InterruptReason::Stopped) {
        return muxer_failure(run.target, opening ? "the sink was stopped before it opened"
                                                 : "the sink was stopped while it was writing");
    }
    const bool timed_out = reason == InterruptReason::TimedOut;
    if (timed_out && opening) {
        return open_timed_out(run.target, run.open_limit);
    }
    // FFmpeg's own I/O time-out ("rw_timeout") is as long as the deadline: whichever comes first.
    if (timed_out || (!opening && code == AVERROR(ETIMEDOUT))) {
        return muxer_failure(run.target,
                             fmt::format("nothing could be sent for {} s; check the network "
                                         "and that the receiver is still running",
                                         seconds_text(run.io_limit)));
    }
    return muxer_error(run.target, code);
}

}  // namespace tandra::output
