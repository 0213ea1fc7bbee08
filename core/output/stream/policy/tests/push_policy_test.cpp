#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "output/errors/output_log.h"
#include "output/stream/policy/push_policy.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand, and a random source that gives what it is told.
struct Hand {
    Instant now = Instant{} + 1000s;
    double r = 0.5;
    PushPolicyEnv env() {
        return PushPolicyEnv{[this] { return now; }, [this] { return r; }};
    }
};

SinkStatus copy_of(SinkStatusCell& cell) {
    return *lock_sink_status(cell);
}

FailedAttempt attempt_at(uint8_t stage, int error, Instant start, uint32_t number) {
    FailedAttempt a;
    a.error = error;
    a.progress.label = "rtmp://live.example.com";
    a.progress.stage = stage;
    a.progress.start = start;
    a.time_limit = 10s;
    a.attempt = number;
    return a;
}

bool logged(std::string_view part) {
    for (const std::string& line : recent_output_lines()) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

TEST(PushPolicy, ClassificationTable) {
    const std::vector<std::pair<int, PushFailureClass>> table = {
        {AVERROR_UNKNOWN, PushFailureClass::Refused},
        {AVERROR_HTTP_UNAUTHORIZED, PushFailureClass::Refused},
        {AVERROR_HTTP_FORBIDDEN, PushFailureClass::Refused},
        {AVERROR(EPERM), PushFailureClass::Refused},
        {AVERROR(EACCES), PushFailureClass::Refused},
        {AVERROR_OPTION_NOT_FOUND, PushFailureClass::Invalid},
        {AVERROR_PROTOCOL_NOT_FOUND, PushFailureClass::Invalid},
        {AVERROR_HTTP_BAD_REQUEST, PushFailureClass::Invalid},
        {AVERROR_HTTP_NOT_FOUND, PushFailureClass::Invalid},
        {AVERROR(EINVAL), PushFailureClass::Invalid},
        {AVERROR_EOF, PushFailureClass::Connection},
        {AVERROR_EXIT, PushFailureClass::Connection},
        {AVERROR_HTTP_SERVER_ERROR, PushFailureClass::Connection},
        {AVERROR(EINTR), PushFailureClass::Connection},
        {AVERROR(EIO), PushFailureClass::Connection},
        {AVERROR(EAGAIN), PushFailureClass::Connection},
        {AVERROR(EPIPE), PushFailureClass::Connection},
        {AVERROR(ECONNABORTED), PushFailureClass::Connection},
        {AVERROR(ECONNREFUSED), PushFailureClass::Connection},
        {AVERROR(ECONNRESET), PushFailureClass::Connection},
        {AVERROR(EHOSTUNREACH), PushFailureClass::Connection},
        {AVERROR(ENETDOWN), PushFailureClass::Connection},
        {AVERROR(ENETRESET), PushFailureClass::Connection},
        {AVERROR(ENETUNREACH), PushFailureClass::Connection},
        {AVERROR(ENOTCONN), PushFailureClass::Connection},
        {AVERROR(ETIMEDOUT), PushFailureClass::Connection},
        {AVERROR_INVALIDDATA, PushFailureClass::Unsendable},
        {AVERROR(ENOMEM), PushFailureClass::Unsendable},
        {AVERROR(ENOSPC), PushFailureClass::Unsendable},
        {AVERROR_BUG, PushFailureClass::Unsendable},
    };
    for (const auto& [error, kind] : table) {
        EXPECT_EQ(classify_push_failure(error, false), kind) << error;
        EXPECT_EQ(classify_push_failure(error, true), PushFailureClass::Refused) << error;
        // SRT's own failures all come as the unknown error; the rest is judged alike.
        const PushFailureClass srt = error == AVERROR_UNKNOWN ? PushFailureClass::Connection : kind;
        EXPECT_EQ(classify_push_failure(error, false, PushProtocol::Srt), srt) << error;
        EXPECT_EQ(classify_push_failure(error, true, PushProtocol::Srt), PushFailureClass::Refused)
            << error;
    }
}

TEST(PushPolicy, ReconnectDelays) {
    EXPECT_EQ(reconnect_delay(1, 0.0), 375ms);
    EXPECT_EQ(reconnect_delay(7, 1.0), 10s);
    EXPECT_EQ(reconnect_delay(1, 0.5), 500ms);
    EXPECT_EQ(reconnect_delay(2, 0.5), 1s);
    EXPECT_EQ(reconnect_delay(3, 0.5), 2s);
    EXPECT_EQ(reconnect_delay(4, 0.5), 4s);
    EXPECT_EQ(reconnect_delay(5, 0.5), 8s);
    EXPECT_EQ(reconnect_delay(6, 0.5), 8s);
    EXPECT_EQ(reconnect_delay(4294967295U, 0.5), 8s);
    EXPECT_EQ(reconnect_delay(0, 0.5), 8s);      // n - 1 wraps
    EXPECT_EQ(reconnect_delay(1, -3.0), 375ms);  // r clamped
    EXPECT_EQ(reconnect_delay(1, 7.0), 625ms);
}

TEST(PushPolicy, RefusedTcpConnectionsBackOffThenTheWindowEnds) {
    Hand hand;
    SinkStatusCell cell;
    PushRetryState state;
    const std::vector<std::chrono::milliseconds> expected = {500ms, 1s, 2s, 4s, 8s, 8s, 8s};
    const std::vector<double> spread = {0.0, 0.999, 0.5, 0.25, 0.75, 0.1, 0.9};
    for (size_t i = 0; i < expected.size(); ++i) {
        if (state.window_deadline)
            state.retries_in_window++;
        hand.r = spread[i];
        FailedAttempt a = attempt_at(1, AVERROR(ECONNREFUSED), hand.now - 2ms, uint32_t(i + 1));
        log_failed_attempt(state, a, hand.env());
        ASSERT_EQ(decide_after_failed_attempt(cell, state, a.error, false, 30s, hand.env()),
                  PushDecision::Retry);
        const auto wait = state.next_attempt - hand.now;
        const auto low = std::chrono::duration_cast<std::chrono::nanoseconds>(expected[i] * 0.75);
        const auto high = std::chrono::duration_cast<std::chrono::nanoseconds>(expected[i] * 1.25);
        EXPECT_GE(wait, low) << i;
        EXPECT_LT(wait, high) << i;
        EXPECT_EQ(wait, reconnect_delay(uint32_t(i + 1), spread[i]));
        const SinkStatus s = copy_of(cell);
        EXPECT_EQ(s.phase, "reconnecting");
        EXPECT_EQ(s.stage, "reach");
        EXPECT_EQ(s.note, std::string(reach_text) + "; trying again");
        EXPECT_FALSE(s.finished);
        EXPECT_FALSE(window_has_ended(state, hand.now));
        hand.now = state.next_attempt;
    }
    EXPECT_EQ(*state.window_deadline, Instant{} + 1000s + 30s);
    EXPECT_TRUE(logged("[tandra-out] rtmp://live.example.com: connection attempt 1 failed after"));
    EXPECT_TRUE(logged(", connecting (TCP)"));
    hand.now = *state.window_deadline;
    ASSERT_TRUE(window_has_ended(state, hand.now));
    EXPECT_EQ(window_end_text(state), reach_text);  // never live
    state.has_been_live = true;
    EXPECT_EQ(window_end_text(state),
              std::string(window_ended_text) + " (" + std::string(reach_text) + ")");
    end_push_at_window_end(cell, state);
    const SinkStatus s = copy_of(cell);
    EXPECT_EQ(s.phase, "stopped");
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.error, s.note);
    EXPECT_EQ(sink_state(s), SinkState::Failed);
}

TEST(PushPolicy, RefusalsEndAtOnce) {
    for (int error : {AVERROR_HTTP_UNAUTHORIZED, AVERROR_HTTP_FORBIDDEN}) {
        Hand hand;
        SinkStatusCell cell;
        PushRetryState state;
        FailedAttempt a = attempt_at(4, error, hand.now - 1s, 1);
        log_failed_attempt(state, a, hand.env());
        EXPECT_EQ(decide_after_failed_attempt(cell, state, error, false, 30s, hand.env()),
                  PushDecision::Ended);
        const SinkStatus s = copy_of(cell);
        EXPECT_EQ(s.phase, "refused");
        EXPECT_EQ(s.error, refused_text);
        EXPECT_EQ(s.note, refused_text);
        EXPECT_TRUE(s.finished);
        EXPECT_FALSE(state.window_deadline);
    }
    // A "publish denied" line seen during the attempt.
    Hand hand;
    SinkStatusCell cell;
    PushRetryState state;
    FailedAttempt a = attempt_at(4, AVERROR(EIO), hand.now - 1s, 1);
    a.progress.refused = true;
    log_failed_attempt(state, a, hand.env());
    EXPECT_EQ(decide_after_failed_attempt(cell, state, a.error, false, 30s, hand.env()),
              PushDecision::Ended);
    EXPECT_EQ(copy_of(cell).error, refused_text);
    // The push thread's own refusal flag.
    SinkStatusCell cell2;
    PushRetryState state2;
    FailedAttempt b = attempt_at(3, AVERROR_EOF, hand.now - 1s, 1);
    log_failed_attempt(state2, b, hand.env());
    EXPECT_EQ(decide_after_failed_attempt(cell2, state2, b.error, true, 30s, hand.env()),
              PushDecision::Ended);
    EXPECT_EQ(copy_of(cell2).phase, "refused");
}

TEST(PushPolicy, InvalidAndUnsendableEndAsRefusedWithTheirTexts) {
    Hand hand;
    SinkStatusCell cell;
    PushRetryState state;
    log_failed_attempt(state, attempt_at(0, AVERROR(EINVAL), hand.now, 1), hand.env());
    decide_after_failed_attempt(cell, state, AVERROR(EINVAL), false, 30s, hand.env());
    EXPECT_EQ(copy_of(cell).error, invalid_text);
    SinkStatusCell cell2;
    log_failed_attempt(state, attempt_at(5, AVERROR_INVALIDDATA, hand.now, 1), hand.env());
    decide_after_failed_attempt(cell2, state, AVERROR_INVALIDDATA, false, 30s, hand.env());
    EXPECT_EQ(copy_of(cell2).error, unsendable_text);
    EXPECT_EQ(copy_of(cell2).phase, "refused");
}

TEST(PushPolicy, ASecureStageFailureWithoutARefusalLineIsRetried) {
    Hand hand;
    SinkStatusCell cell;
    PushRetryState state;
    FailedAttempt a = attempt_at(2, AVERROR(EACCES), hand.now - 1s, 1);
    a.progress.secure = true;
    log_failed_attempt(state, a, hand.env());
    EXPECT_EQ(decide_after_failed_attempt(cell, state, a.error, false, 30s, hand.env()),
              PushDecision::Retry);
    EXPECT_EQ(copy_of(cell).note, std::string(secure_text) + "; trying again");
    // With a refusal line (a certificate that does not verify) it is a refusal.
    SinkStatusCell cell2;
    PushRetryState state2;
    a.progress.refused = true;
    a.error = AVERROR(EIO);
    log_failed_attempt(state2, a, hand.env());
    EXPECT_EQ(decide_after_failed_attempt(cell2, state2, a.error, false, 30s, hand.env()),
              PushDecision::Ended);
    EXPECT_EQ(copy_of(cell2).error, refused_text);
}

TEST(PushPolicy, TheSecondLeftBehindAttemptIsFinal) {
    Hand hand;
    SinkStatusCell cell;
    PushRetryState state;
    FailedAttempt a = attempt_at(0, AVERROR_EXIT, hand.now - 15s, 1);
    a.left_behind = true;
    log_failed_attempt(state, a, hand.env());
    EXPECT_EQ(state.left_behind, 1U);
    EXPECT_TRUE(
        logged("connection attempt 1 is stuck looking up the server's address after 15 s "
               "and didn't end when told to"));
    EXPECT_EQ(decide_after_failed_attempt(cell, state, a.error, false, 30s, hand.env()),
              PushDecision::Retry);
    EXPECT_EQ(copy_of(cell).note, std::string(lookup_text) + "; trying again");
    hand.now = state.next_attempt;
    a = attempt_at(2, AVERROR_EXIT, hand.now - 15s, 2);
    a.left_behind = true;
    log_failed_attempt(state, a, hand.env());
    EXPECT_TRUE(state.last.two_left_behind);
    EXPECT_EQ(decide_after_failed_attempt(cell, state, a.error, false, 30s, hand.env()),
              PushDecision::Ended);
    const SinkStatus s = copy_of(cell);
    EXPECT_EQ(s.phase, "stopped");
    EXPECT_EQ(s.stage, "secure");
    EXPECT_EQ(s.error, secure_text);
    EXPECT_TRUE(s.finished);
}

TEST(PushPolicy, SrtFailuresHaveNoStageWord) {
    Hand hand;
    SinkStatusCell cell;
    PushRetryState state;
    FailedAttempt a = attempt_at(0, AVERROR(ECONNREFUSED), hand.now, 3);
    a.rtmp_family = false;
    a.progress.label = "srt://ingest.example.com:9000";
    log_failed_attempt(state, a, hand.env());
    EXPECT_TRUE(
        logged("[tandra-out] srt://ingest.example.com:9000: connection attempt 3 failed: "
               "Connection refused"));
    EXPECT_EQ(decide_after_failed_attempt(cell, state, a.error, false, 30s, hand.env()),
              PushDecision::Retry);
    const SinkStatus s = copy_of(cell);
    EXPECT_EQ(s.note, unreachable_text);
    EXPECT_EQ(s.stage, std::nullopt);
    EXPECT_EQ(window_end_text(state), window_ended_text);
    state.has_been_live = true;
    EXPECT_EQ(window_end_text(state), window_ended_text);
}

TEST(PushPolicy, FailedAttemptLinesNameTheStageThePeerAndTheDetail) {
    Hand hand;
    PushRetryState state;
    FailedAttempt a = attempt_at(1, AVERROR(ECONNREFUSED), hand.now - 1234ms, 4);
    a.progress.peer = SocketAddress{*parse_ip("127.0.0.1"), 1935};
    a.progress.detail = "TCP: Connection refused";
    log_failed_attempt(state, a, hand.env());
    EXPECT_TRUE(
        logged("[tandra-out] rtmp://live.example.com: connection attempt 4 failed after "
               "1.2 s, connecting (TCP) to 127.0.0.1:1935 from 127.0.0.1 (the system's "
               "choice): TCP: Connection refused"));
    FailedAttempt b = attempt_at(3, AVERROR(ETIMEDOUT), hand.now - 9990ms, 5);
    log_failed_attempt(state, b, hand.env());  // within 50 ms of the 10 s limit
    EXPECT_TRUE(
        logged("connection attempt 5 gave up after 10.0 s, in the RTMP handshake (the "
               "server hasn't answered)"));
}

TEST(PushPolicy, WriteFailures) {
    Hand hand;
    SinkStatusCell cell;
    PushRetryState state;
    EXPECT_EQ(decide_after_failed_write(cell, state, AVERROR(EPIPE), false, 30s, hand.env()),
              PushDecision::Retry);
    EXPECT_EQ(copy_of(cell).phase, "reconnecting");
    EXPECT_EQ(copy_of(cell).note, lost_text);
    EXPECT_EQ(state.window_deadline, hand.now + 30s);
    EXPECT_EQ(state.next_attempt, hand.now + 500ms);
    SinkStatusCell cell2;
    EXPECT_EQ(decide_after_failed_write(cell2, state, AVERROR_INVALIDDATA, false, 30s, hand.env()),
              PushDecision::Ended);
    EXPECT_EQ(copy_of(cell2).error, unsendable_text);
    SinkStatusCell cell3;
    EXPECT_EQ(decide_after_failed_write(cell3, state, AVERROR(EPIPE), true, 30s, hand.env()),
              PushDecision::Ended);
    EXPECT_EQ(copy_of(cell3).error, refused_text);
    // A live SRT stream whose listener went away: SRT's broken connection is FFmpeg's unknown
    // error, which for RTMP is a refusal.
    PushRetryState srt;
    srt.protocol = PushProtocol::Srt;
    SinkStatusCell cell4;
    EXPECT_EQ(decide_after_failed_write(cell4, srt, AVERROR_UNKNOWN, false, 30s, hand.env()),
              PushDecision::Retry);
    EXPECT_EQ(copy_of(cell4).note, lost_text);
    SinkStatusCell cell5;
    EXPECT_EQ(decide_after_failed_write(cell5, state, AVERROR_UNKNOWN, false, 30s, hand.env()),
              PushDecision::Ended);
    EXPECT_EQ(copy_of(cell5).error, refused_text);
}

TEST(PushPolicy, StageWordsAndPhrases) {
    EXPECT_EQ(stage_word(0), "lookup");
    EXPECT_EQ(stage_word(1), "reach");
    EXPECT_EQ(stage_word(2), "secure");
    EXPECT_EQ(stage_word(3), "answer");
    EXPECT_EQ(stage_word(5), "answer");
    EXPECT_EQ(stage_word_text("anything"), answer_text);
    EXPECT_EQ(stage_phrase(4), "waiting for the server to take the stream");
    EXPECT_EQ(stage_phrase(5), "sending the stream's first data");
}

TEST(PushPolicy, EndingSetsEveryFieldInOneChange) {
    SinkStatusCell cell;
    auto watch = subscribe_sink_status(cell);
    end_push_with_status(cell, refused_text, "refused");
    auto seen = watch.changes.try_recv();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, SinkState::Failed);
    EXPECT_FALSE(watch.changes.try_recv().has_value());
}

}  // namespace
}  // namespace tandra::output::stream
