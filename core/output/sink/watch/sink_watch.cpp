#include "output/sink/watch/sink_watch.h"

#include <fmt/format.h>

#include <system_error>
#include <utility>

#include "base/shared_clock.h"
#include "output/errors/output_log.h"

namespace tandra::output {

namespace {

double seconds_of(std::chrono::nanoseconds span) {
    return std::chrono::duration<double>(span).count();
}

}  // namespace

SinkWatchRun::SinkWatchRun(SinkWatchJob job, Receiver<WatchControl> control)
    : job_(std::move(job)),
      control_(std::move(control)),
      clock_(clock_or_system(job_.clock)),
      log_(new_sink_log_state(job_.name, job_.started.value_or(clock_->monotonic_ns()))),
      last_change_(log_.start) {
    if (!job_.packets) {
        job_.packets = std::make_shared<std::atomic<uint64_t>>(0);
    }
}

std::chrono::nanoseconds SinkWatchRun::now() const {
    return clock_->monotonic_ns();
}

std::string SinkWatchRun::stage_note() const {
    if (!job_.beat) {
        return {};
    }
    const std::optional<BeatAge> age = beat_age(*job_.beat);
    if (!age || age->since < sink_stall_beat_age) {
        return {};
    }
    return fmt::format(" (the encoder thread has been {} for {:.0f} s)",
                       describe_phase(*job_.beat, age->phase), seconds_of(age->since));
}

bool SinkWatchRun::round(std::chrono::milliseconds wait) {
    if (ended_) {
        return false;
    }
    auto message = control_.recv_timeout(wait);
    const SinkStatus copy = *lock_sink_status(*job_.status);
    const std::chrono::nanoseconds at = now();
    log_sink_progress(log_, copy, at);
    if (message || message.error() == RecvError::Disconnected) {
        log_sink_end(log_, copy, message ? std::move(*message) : std::nullopt, at);
        ended_ = true;
        control_ = Receiver<WatchControl>{};
        return false;
    }

    const uint64_t seen = job_.packets->load();
    if (seen != last_seen_) {
        if (warned_) {
            log_output_line(
                fmt::format("[tandra-out] {}: packets from the encoder again after {:.0f} s",
                            job_.name, seconds_of(at - last_change_)));
        }
        last_seen_ = seen;
        last_change_ = at;
        warned_ = false;
    } else if (!warned_ && !copy.finished && !(job_.quiet && job_.quiet->load()) &&
               at - last_change_ >= sink_stall_after) {
        const double stalled = seconds_of(at - last_change_);
        if (last_seen_ == 0) {
            log_output_line(fmt::format(
                "[tandra-out] {}: the encoder hasn't handed this output a single packet in {:.0f} "
                "s{}",
                job_.name, stalled, stage_note()));
        } else {
            log_output_line(fmt::format("[tandra-out] {}: nothing from the encoder for {:.0f} s{}",
                                        job_.name, stalled, stage_note()));
        }
        warned_ = true;
    }
    return true;
}

void run_sink_watch(SinkWatchJob job, Receiver<WatchControl> control) {
    SinkWatchRun run(std::move(job), std::move(control));
    while (run.round()) {
    }
}

std::expected<std::shared_ptr<SinkWatchHandle>, OutputError> start_sink_watch(SinkWatchJob job) {
    if (!job.packets) {
        job.packets = std::make_shared<std::atomic<uint64_t>>(0);
    }
    if (!job.quiet) {
        job.quiet = std::make_shared<std::atomic<bool>>(false);
    }
    if (!job.started) {
        job.started = clock_or_system(job.clock)->monotonic_ns();
    }
    auto handle = std::make_shared<SinkWatchHandle>();
    handle->packets = job.packets;
    handle->quiet = job.quiet;
    auto [sender, receiver] = make_channel<WatchControl>(1);
    try {
        NamedThread thread("tandra-out-watch",
                           [job = std::move(job), receiver = std::move(receiver)]() mutable {
                               run_sink_watch(std::move(job), std::move(receiver));
                           });
        *handle->control.strict() = std::move(sender);
        *handle->thread.strict() = std::move(thread);
    } catch (const std::system_error& failure) {
        return std::unexpected(OutputError(Other{failure.code().message()}));
    }
    return handle;
}

void close_sink_watch(SinkWatchHandle& watch, std::optional<std::string> reason) {
    {
        auto control = watch.control.strict();
        if (std::optional<Sender<WatchControl>> sender = std::exchange(*control, std::nullopt)) {
            // A watch that has already ended takes nothing: the reason is let go.
            (void)sender->send(std::move(reason));
            sender->close();
        }
    }
    std::optional<NamedThread> thread = std::exchange(*watch.thread.strict(), std::nullopt);
    if (thread && thread->joinable()) {
        thread->join();
    }
}

}  // namespace tandra::output
