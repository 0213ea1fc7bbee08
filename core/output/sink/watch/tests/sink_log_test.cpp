#include "output/sink/watch/sink_log.h"

#include <gtest/gtest.h>

#include <chrono>

#include "log_lines.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using testing::logged;
using testing::logged_starting;

TEST(SinkLog, AChangedPhaseWordWritesOneLineWithTheErrorOrNote) {
    SinkLogState state = new_sink_log_state("log-phase", 0s);
    SinkStatus status;
    log_sink_progress(state, status, 1s);  // no phase before, none now: no change
    EXPECT_EQ(logged_starting("[tandra-out] log-phase: "), 0u);

    status.phase = "connecting";
    status.note = "first try";
    log_sink_progress(state, status, 2s);
    EXPECT_TRUE(logged("[tandra-out] log-phase: connecting (first try)"));
    log_sink_progress(state, status, 3s);
    EXPECT_EQ(logged_starting("[tandra-out] log-phase: "), 1u);

    status.phase = "live";
    status.error = "the server went away";
    log_sink_progress(state, status, 4s);
    EXPECT_TRUE(logged("[tandra-out] log-phase: live (the server went away)"));

    status.phase.reset();
    status.error.reset();
    status.note.reset();
    log_sink_progress(state, status, 5s);
    EXPECT_TRUE(logged("[tandra-out] log-phase: no state"));
    EXPECT_EQ(logged_starting("[tandra-out] log-phase: "), 3u);
}

TEST(SinkLog, TheSummaryComesAMinuteAfterTheStartAndAtLeastAMinuteApart) {
    SinkLogState state = new_sink_log_state("log-summary", 100s);
    SinkStatus status;
    status.phase = "live";
    log_sink_progress(state, status, 101s);
    status.bytes = 45000000;
    status.video_frames = 1800;
    status.dropped = 3;
    status.start_dropped = 2;
    status.reconnects = 1;
    log_sink_progress(state, status, 160s - 1ns);
    EXPECT_EQ(logged_starting("[tandra-out] log-summary: last "), 0u);
    log_sink_progress(state, status, 160s);
    EXPECT_TRUE(logged(
        "[tandra-out] log-summary: last 60 s: 6000 kb/s, 30.0 video frames/s, dropped +3 (+2 "
        "while starting), reconnects +1, live"));

    status.bytes += 1500000;
    status.video_frames += 450;
    log_sink_progress(state, status, 200s);
    log_sink_progress(state, status, 219s);
    EXPECT_EQ(logged_starting("[tandra-out] log-summary: last "), 1u);
    log_sink_progress(state, status, 220s);
    EXPECT_TRUE(
        logged("[tandra-out] log-summary: last 60 s: 200 kb/s, 7.5 video frames/s, dropped +0, "
               "reconnects +0, live"));
}

TEST(SinkLog, ACounterBelowItsLastValueRisesByNothing) {
    SinkLogState state = new_sink_log_state("log-lower", 0s);
    SinkStatus status;
    status.bytes = 1000;
    status.dropped = 10;
    log_sink_progress(state, status, 60s);
    status.bytes = 10;
    status.dropped = 2;
    log_sink_progress(state, status, 120s);
    EXPECT_TRUE(logged(
        "[tandra-out] log-lower: last 60 s: 0 kb/s, 0.0 video frames/s, dropped +0, reconnects "
        "+0, no state"));
}

TEST(SinkLog, AnIntervalMeasuredAsNothingCountsAsAMillisecond) {
    SinkLogState state = new_sink_log_state("log-zero", 0s);
    state.next_summary = 5s;
    state.last_sample = 5s;
    SinkStatus status;
    status.bytes = 1;  // 8 bits in 0.001 s: 8 kb/s
    status.video_frames = 1;
    log_sink_progress(state, status, 5s);
    EXPECT_TRUE(logged(
        "[tandra-out] log-zero: last 0 s: 8 kb/s, 1000.0 video frames/s, dropped +0, reconnects "
        "+0, no state"));
}

TEST(SinkLog, TheClosingLine) {
    SinkLogState state = new_sink_log_state("log-end", 10s);
    SinkStatus status;
    status.bytes = 12345678;
    status.video_frames = 900;
    log_sink_end(state, status, std::nullopt, 40s);
    EXPECT_TRUE(
        logged("[tandra-out] log-end: ended after 30 s: 12.3 MB, 900 video frames, 0 dropped, 0 "
               "reconnect(s)"));

    status.dropped = 7;
    status.start_dropped = 4;
    status.reconnects = 2;
    status.error = "the server closed the connection";
    log_sink_end(state, status, "stopped by the user", 70s);
    EXPECT_TRUE(logged(
        "[tandra-out] log-end: ended after 60 s: 12.3 MB, 900 video frames, 7 dropped (+4 while "
        "starting), 2 reconnect(s); the server closed the connection; stopped by the user"));
}

}  // namespace
}  // namespace tandra::output
