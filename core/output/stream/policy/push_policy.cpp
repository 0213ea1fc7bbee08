#include "output/stream/policy/push_policy.h"

#include "output/stream/policy/retry_backoff.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <random>

#include <fmt/format.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include "output/errors/output_log.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"

namespace tandra::output::stream {
namespace {

constexpr std::chrono::milliseconds timeout_slack{50};

double seconds_between(Instant from, Instant to) {
    return std::chrono::duration<double>(to - from).count();
}

double draw(const PushPolicyEnv& env) {
    if (env.random) {
        return env.random();
    }
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

uint32_t next_retry(uint32_t retries) {
    return retries == std::numeric_limits<uint32_t>::max() ? retries : retries + 1;
}

// Starts a window when none runs and schedules the next attempt.
void schedule_retry(PushRetryState& state, std::chrono::nanoseconds window,
                    const PushPolicyEnv& env) {
    const Instant now = env.now();
    if (!state.window_deadline) {
        state.window_deadline = now + window;
    }
    state.next_attempt = now + reconnect_delay(next_retry(state.retries_in_window), draw(env));
}

}  // namespace

PushFailureClass classify_push_failure(int error, bool refused, PushProtocol protocol) {
    if (refused) {
        return PushFailureClass::Refused;
    }
    if (protocol == PushProtocol::Srt && error == AVERROR_UNKNOWN) {
        return PushFailureClass::Connection;
    }
    switch (error) {
        case AVERROR_UNKNOWN:
        case AVERROR_HTTP_UNAUTHORIZED:
        case AVERROR_HTTP_FORBIDDEN:
        case AVERROR(EPERM):
        case AVERROR(EACCES):
            return PushFailureClass::Refused;
        case AVERROR_OPTION_NOT_FOUND:
        case AVERROR_PROTOCOL_NOT_FOUND:
        case AVERROR_HTTP_BAD_REQUEST:
        case AVERROR_HTTP_NOT_FOUND:
        case AVERROR(EINVAL):
            return PushFailureClass::Invalid;
        case AVERROR_EOF:
        case AVERROR_EXIT:
        case AVERROR_HTTP_SERVER_ERROR:
        case AVERROR(EINTR):
        case AVERROR(EIO):
        case AVERROR(EAGAIN):
        case AVERROR(EPIPE):
        case AVERROR(ECONNABORTED):
        case AVERROR(ECONNREFUSED):
        case AVERROR(ECONNRESET):
        case AVERROR(EHOSTUNREACH):
        case AVERROR(ENETDOWN):
        case AVERROR(ENETRESET):
        case AVERROR(ENETUNREACH):
        case AVERROR(ENOTCONN):
        case AVERROR(ETIMEDOUT):
            return PushFailureClass::Connection;
        default:
            return PushFailureClass::Unsendable;
    }
}

std::chrono::nanoseconds reconnect_delay(uint32_t n, double r) {
    const uint32_t step = n - 1;  // unsigned: n = 0 wraps to the largest step
    const std::chrono::nanoseconds base =
        doubled_delay(std::chrono::milliseconds(500), step, 5, std::chrono::seconds(8));
    const double clamped = std::isnan(r) ? 0.0 : std::clamp(r, 0.0, 1.0);
    return std::chrono::nanoseconds(
        static_cast<int64_t>(static_cast<double>(base.count()) * (0.75 + 0.5 * clamped)));
}

void end_push_with_status(SinkStatusCell& status, std::string_view text, std::string_view state) {
    auto s = lock_sink_status(status);
    s->error = std::string(text);
    s->note = std::string(text);
    s->phase = std::string(state);
    s->finished = true;
}

void log_failed_attempt(PushRetryState& state, const FailedAttempt& a, const PushPolicyEnv& env) {
    const ConnectProgress& p = a.progress;
    const Instant now = env.now();
    const double since = seconds_between(p.start, now);
    const bool timed_out =
        a.left_behind || a.error == AVERROR_EXIT || (now - p.start) + timeout_slack >= a.time_limit;
    if (!a.rtmp_family) {
        log_output_line(fmt::format("[tandra-out] {}: connection attempt {} failed: {}", p.label,
                                    a.attempt, ffmpeg_error_text(a.error)));
    } else if (a.left_behind) {
        ++state.left_behind;
        log_output_line(fmt::format(
            "[tandra-out] {}: connection attempt {} is stuck {} after {:.0f} s and didn't end when "
            "told to (a call below Studio, the system's name lookup or its secure-connection code, "
            "isn't returning); it's left behind",
            p.label, a.attempt, stage_phrase(p.stage), since));
    } else {
        const std::string head =
            fmt::format("{} after {:.1f} s", timed_out ? "gave up" : "failed", since);
        std::string place(stage_phrase(p.stage));
        if (p.stage == 1 && p.peer) {
            const std::string local = p.local_side ? p.local_side(*p.peer, p.binding)
                                                   : describe_local_side_plain(*p.peer, p.binding);
            place = fmt::format("connecting (TCP) to {} from {}", socket_text(*p.peer), local);
        }
        const std::string tail = p.detail ? fmt::format(": {}", *p.detail) : std::string();
        log_output_line(fmt::format("[tandra-out] {}: connection attempt {} {}, {}{}", p.label,
                                    a.attempt, head, place, tail));
    }
    state.last.stage_word =
        a.rtmp_family ? std::optional<std::string>(stage_word(p.stage)) : std::nullopt;
    state.last.refused = p.refused;
    state.last.two_left_behind = state.left_behind >= 2;
}

PushDecision decide_after_failed_attempt(SinkStatusCell& status, PushRetryState& state, int error,
                                         bool push_refused, std::chrono::nanoseconds window,
                                         const PushPolicyEnv& env) {
    const LastFailure& last = state.last;
    const PushFailureClass kind =
        classify_push_failure(error, push_refused || last.refused, state.protocol);
    const bool secure_stage = last.stage_word == "secure" && !last.refused;
    if (kind != PushFailureClass::Connection && !secure_stage) {
        const std::string_view text = kind == PushFailureClass::Refused   ? refused_text
                                      : kind == PushFailureClass::Invalid ? invalid_text
                                                                          : unsendable_text;
        end_push_with_status(status, text, "refused");
        return PushDecision::Ended;
    }
    if (last.two_left_behind) {
        {
            auto s = lock_sink_status(status);
            s->stage = last.stage_word;
        }
        end_push_with_status(
            status, last.stage_word ? stage_word_text(*last.stage_word) : never_returned_text,
            "stopped");
        return PushDecision::Ended;
    }
    schedule_retry(state, window, env);
    auto s = lock_sink_status(status);
    s->phase = "reconnecting";
    s->stage = last.stage_word;
    s->note = last.stage_word ? fmt::format("{}; trying again", stage_word_text(*last.stage_word))
                              : std::string(unreachable_text);
    return PushDecision::Retry;
}

PushDecision decide_after_failed_write(SinkStatusCell& status, PushRetryState& state, int error,
                                       bool push_refused, std::chrono::nanoseconds window,
                                       const PushPolicyEnv& env) {
    const PushFailureClass kind = classify_push_failure(error, push_refused, state.protocol);
    if (kind != PushFailureClass::Connection) {
        const std::string_view text = kind == PushFailureClass::Refused   ? refused_text
                                      : kind == PushFailureClass::Invalid ? invalid_text
                                                                          : unsendable_text;
        end_push_with_status(status, text, "refused");
        return PushDecision::Ended;
    }
    schedule_retry(state, window, env);
    auto s = lock_sink_status(status);
    s->phase = "reconnecting";
    s->note = std::string(lost_text);
    return PushDecision::Retry;
}

std::string window_end_text(const PushRetryState& state) {
    if (!state.last.stage_word) {
        return std::string(window_ended_text);
    }
    const std::string_view text = stage_word_text(*state.last.stage_word);
    if (state.has_been_live) {
        return fmt::format("{} ({})", window_ended_text, text);
    }
    return std::string(text);
}

bool window_has_ended(const PushRetryState& state, Instant now) {
    return state.window_deadline && now >= *state.window_deadline;
}

void end_push_at_window_end(SinkStatusCell& status, const PushRetryState& state) {
    end_push_with_status(status, window_end_text(state), "stopped");
}

}  // namespace tandra::output::stream
