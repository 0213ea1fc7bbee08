#include "output/sink/watch/sink_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "output/errors/output_log.h"

namespace tandra::output {

namespace {

std::string_view phase_word(const SinkStatus& status) {
    return status.phase ? std::string_view(*status.phase) : std::string_view("no state");
}

double seconds_between(std::chrono::nanoseconds from, std::chrono::nanoseconds to) {
    return std::chrono::duration<double>(to - from).count();
}

template <typename T>
T rise(T now, T before) {
    return now > before ? now - before : T{0};
}

std::string while_starting(uint64_t n) {
    return n > 0 ? fmt::format(" (+{} while starting)", n) : std::string();
}

}  // namespace

SinkLogState new_sink_log_state(std::string label, std::chrono::nanoseconds start) {
    SinkLogState state;
    state.label = std::move(label);
    state.start = start;
    state.next_summary = start + sink_summary_interval;
    state.last_sample = start;
    return state;
}

void log_sink_progress(SinkLogState& state, const SinkStatus& status,
                       std::chrono::nanoseconds now) {
    if (status.phase != state.last_phase) {
        std::string detail;
        if (status.error) {
            detail = fmt::format(" ({})", *status.error);
        } else if (status.note) {
            detail = fmt::format(" ({})", *status.note);
        }
        log_output_line(
            fmt::format("[tandra-out] {}: {}{}", state.label, phase_word(status), detail));
        state.last_phase = status.phase;
    }
    if (now < state.next_summary) {
        return;
    }
    const double x = std::max(seconds_between(state.last_sample, now), 0.001);
    const uint64_t bytes = rise(status.bytes, state.bytes);
    const uint64_t frames = rise(status.video_frames, state.video_frames);
    log_output_line(fmt::format(
        "[tandra-out] {}: last {:.0f} s: {:.0f} kb/s, {:.1f} video frames/s, dropped +{}{}, "
        "reconnects +{}, {}",
        state.label, x, static_cast<double>(bytes) * 8 / x / 1000, static_cast<double>(frames) / x,
        rise(status.dropped, state.dropped),
        while_starting(rise(status.start_dropped, state.start_dropped)),
        rise(status.reconnects, state.reconnects), phase_word(status)));
    state.bytes = status.bytes;
    state.video_frames = status.video_frames;
    state.dropped = status.dropped;
    state.reconnects = status.reconnects;
    state.start_dropped = status.start_dropped;
    state.last_sample = now;
    state.next_summary = now + sink_summary_interval;
}

void log_sink_end(const SinkLogState& state, const SinkStatus& status,
                  const std::optional<std::string>& reason, std::chrono::nanoseconds now) {
    log_output_line(fmt::format(
        "[tandra-out] {}: ended after {:.0f} s: {:.1f} MB, {} video frames, {} dropped{}, {} "
        "reconnect(s){}{}",
        state.label, std::max(seconds_between(state.start, now), 0.0),
        static_cast<double>(status.bytes) / 1e6, status.video_frames, status.dropped,
        while_starting(status.start_dropped), status.reconnects,
        status.error ? fmt::format("; {}", *status.error) : std::string(),
        reason ? fmt::format("; {}", *reason) : std::string()));
}

}  // namespace tandra::output
