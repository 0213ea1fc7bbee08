#include "output/encode_watchdog/encode_watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "fake_engine.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using watchdog_test::FakeEngine;

constexpr const char* vaapi_reason =
    "its encoder (h264_vaapi) gave nothing back; it carries on with software encoding (x264)";

// Ticks every 500 ms of the fake's clock for `span`.
void watch_for(WatchdogState& state, FakeEngine& engine, std::chrono::milliseconds span) {
    for (auto passed = 0ms; passed < span; passed += 500ms) {
        engine.clock->advance(500ms);
        watchdog_tick(state, engine);
    }
}

size_t count_starting(const std::vector<std::string>& lines, std::string_view start) {
    return static_cast<size_t>(
        std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with(start); }));
}

TEST(EncodeWatchdog, AnEncodeWaitingForPicturesForMinutesIsNeverReported) {
    FakeEngine engine;
    WatchdogState state;
    watch_for(state, engine, std::chrono::minutes(3));
    EXPECT_TRUE(engine.lines.empty());
    EXPECT_FALSE(engine.stalled);
    EXPECT_EQ(engine.starts, 0);
}

TEST(EncodeWatchdog, AStalledHardwareEncoderIsReportedAndMovedToX264) {
    FakeEngine engine;
    engine.outputs = {{3, false}, {5, false}};
    engine.card = "Intel UHD 630";
    beat_log_line(*engine.current, "[h264_vaapi] Failed to sync surface");
    WatchdogState state;
    stamp_beat(*engine.current, 4);
    watch_for(state, engine, 9500ms);
    EXPECT_TRUE(engine.lines.empty());
    watch_for(state, engine, 500ms);

    const std::string message = "the encoder thread has been waiting for h264_vaapi's packets for 10 s";
    const std::string summary = "h264_vaapi gave nothing back (" + message +
                                "); the encode moved to x264 and 2 output(s) reconnected";
    EXPECT_EQ(engine.lines,
              (std::vector<std::string>{
                  "[tandra-record] " + message + ": nothing reaches the outputs meanwhile",
                  "[tandra-record] FFmpeg's last lines on the encode thread: [h264_vaapi] Failed "
                  "to sync surface",
                  "[tandra-record] leaving h264_vaapi for software encoding (x264) for the rest "
                  "of this session: 2 output(s) reconnect on it",
                  "[tandra-record] " + summary,
              }));
    EXPECT_EQ(engine.steps,
              (std::vector<std::string>{"copy outputs", "start x264", "kill 3", "kill 5",
                                        "take over", "reattach 3", "reattach 5"}));
    EXPECT_EQ(engine.kill_reasons[3], vaapi_reason);
    EXPECT_EQ(engine.kill_reasons[5], vaapi_reason);
    EXPECT_FALSE(engine.stalled);
    EXPECT_EQ(engine.fell_back_from, "h264_vaapi");
    EXPECT_EQ(engine.fell_back_note, summary);
    EXPECT_EQ(engine.reports,
              (std::vector<StallReport>{{"h264_vaapi", message, "Intel UHD 630"}}));
    EXPECT_TRUE(state.fallback_done.load());
    EXPECT_FALSE(state.last_report_ms);
}

TEST(EncodeWatchdog, AStallOfTheX264EncodeAfterAMoveIsReportedButNeverMovedAgain) {
    FakeEngine engine;
    WatchdogState state;
    stamp_beat(*engine.current, 3);
    watch_for(state, engine, 10s);
    ASSERT_EQ(engine.starts, 1);
    engine.current->card_input.store(true);  // even on the card: one move per engine
    stamp_beat(*engine.current, 3);
    engine.lines.clear();
    watch_for(state, engine, 10s);
    EXPECT_EQ(engine.starts, 1);
    EXPECT_EQ(engine.lines.front(), "[tandra-record] the encoder thread has been giving x264 a "
                                    "picture for 10 s: nothing reaches the outputs meanwhile");
    EXPECT_EQ(engine.stalled, "the encoder thread has been giving x264 a picture for 10 s");
}

TEST(EncodeWatchdog, X264ReadingFromMemoryIsReportedButNotMoved) {
    for (const char* name : {"x264", "libx264"}) {
        FakeEngine engine;
        set_beat_encoder_name(*engine.current, name);
        WatchdogState state;
        stamp_beat(*engine.current, 3);
        watch_for(state, engine, 10s);
        EXPECT_TRUE(engine.stalled) << name;
        EXPECT_EQ(engine.starts, 0) << name;
        EXPECT_TRUE(engine.steps.empty()) << name;
        EXPECT_FALSE(state.fallback_done.load()) << name;
    }
}

TEST(EncodeWatchdog, X264TakingItsPicturesOnTheCardIsMovedLikeAHardwareEncoder) {
    FakeEngine engine;
    set_beat_encoder_name(*engine.current, "x264");
    engine.current->card_input.store(true);
    WatchdogState state;
    stamp_beat(*engine.current, 2);
    watch_for(state, engine, 10s);
    EXPECT_EQ(engine.starts, 1);
    EXPECT_EQ(engine.fell_back_from, "x264");
}

TEST(EncodeWatchdog, ARecordingOnTheEncodeKeepsItThereForTheLifeOfTheEngine) {
    FakeEngine engine;
    engine.outputs = {{0, false}, {1, true}};
    WatchdogState state;
    stamp_beat(*engine.current, 4);
    watch_for(state, engine, 10s);
    EXPECT_EQ(count_starting(engine.lines,
                             "[tandra-record] h264_vaapi can't be left for x264 here: a recording "
                             "or replay buffer is on this encode, and what it holds can't move "
                             "(Stop still ends it)"),
              1u);
    EXPECT_EQ(engine.steps, (std::vector<std::string>{"copy outputs"}));
    EXPECT_TRUE(engine.stalled);

    // The encoder carries on, the recording stops, and the encoder stalls again.
    stamp_beat(*engine.current, 0);
    watch_for(state, engine, 500ms);
    EXPECT_EQ(engine.lines.back(), "[tandra-record] the encoder carried on");
    EXPECT_FALSE(engine.stalled);
    engine.outputs = {{0, false}};
    stamp_beat(*engine.current, 4);
    watch_for(state, engine, 10s);
    EXPECT_TRUE(engine.stalled);
    EXPECT_EQ(engine.steps, (std::vector<std::string>{"copy outputs"}));
    EXPECT_EQ(count_starting(engine.lines, "[tandra-record] h264_vaapi can't be left"), 1u);
}

TEST(EncodeWatchdog, ALongStallGivesOneFirstReportAndAStillLineAMinute) {
    FakeEngine engine;
    engine.start_error = "x264 exited";  // so the stall stays on the same encode
    WatchdogState state;
    stamp_beat(*engine.current, 4);
    watch_for(state, engine, 10s);
    watch_for(state, engine, std::chrono::minutes(3));
    EXPECT_EQ(count_starting(engine.lines, "[tandra-record] the encoder thread has been waiting"),
              1u);
    EXPECT_EQ(count_starting(engine.lines, "[tandra-record] still: the encoder thread has been "
                                           "waiting for h264_vaapi's packets for "),
              3u);
    EXPECT_EQ(engine.lines.back(), "[tandra-record] still: the encoder thread has been waiting "
                                   "for h264_vaapi's packets for 190 s");
    EXPECT_EQ(engine.starts, 1);
}

TEST(EncodeWatchdog, AnX264ThatDoesNotOpenLeavesTheStallReported) {
    FakeEngine engine;
    engine.outputs = {{0, false}};
    engine.start_error = "the video encoder didn't open within 20 s";
    WatchdogState state;
    stamp_beat(*engine.current, 4);
    watch_for(state, engine, 10s);
    EXPECT_EQ(engine.lines.back(),
              "[tandra-record] x264 didn't open either (the video encoder didn't open within "
              "20 s); the stream stays stuck until it's stopped");
    EXPECT_EQ(engine.steps, (std::vector<std::string>{"copy outputs", "start x264"}));
    EXPECT_TRUE(engine.stalled);
    EXPECT_FALSE(engine.fell_back_from);
    EXPECT_TRUE(engine.reports.empty());
    EXPECT_TRUE(state.last_report_ms);
}

TEST(EncodeWatchdog, OutputsThatAreNotAddedAgainAreSaidAndNotCounted) {
    FakeEngine engine;
    engine.outputs = {{0, false}, {1, false}, {2, false}};
    engine.answers[1] = ReattachAnswer{ReattachAnswer::Kind::NoAnswer, {}};
    WatchdogState state;
    stamp_beat(*engine.current, 4);
    watch_for(state, engine, 10s);
    EXPECT_EQ(count_starting(engine.lines,
                             "[tandra-record] output 1 couldn't be added again on x264 (no answer)"),
              1u);
    EXPECT_TRUE(engine.fell_back_note->ends_with("2 output(s) reconnected"));

    FakeEngine refused;
    refused.outputs = {{0, false}, {1, false}};
    refused.answers[0] = ReattachAnswer{ReattachAnswer::Kind::Refused, "the server refused"};
    WatchdogState refused_state;
    stamp_beat(*refused.current, 4);
    watch_for(refused_state, refused, 10s);
    EXPECT_EQ(count_starting(refused.lines, "[tandra-record] output 0 couldn't be added again on "
                                            "x264: the server refused"),
              1u);
    EXPECT_TRUE(refused.fell_back_note->ends_with("1 output(s) reconnected"));
}

TEST(EncodeWatchdog, WithoutACommandChannelNoOutputIsAddedAgain) {
    FakeEngine engine;
    engine.outputs = {{0, false}, {1, false}};
    engine.answers[0] = ReattachAnswer{ReattachAnswer::Kind::NoCommandChannel, {}};
    WatchdogState state;
    stamp_beat(*engine.current, 4);
    watch_for(state, engine, 10s);
    EXPECT_EQ(engine.steps, (std::vector<std::string>{"copy outputs", "start x264", "kill 0",
                                                      "kill 1", "take over", "reattach 0"}));
    EXPECT_TRUE(engine.fell_back_note->ends_with("0 output(s) reconnected"));
}

TEST(EncodeWatchdog, AStallThatEndsSaysTheEncoderCarriedOn) {
    FakeEngine engine;
    set_beat_encoder_name(*engine.current, "x264");
    WatchdogState state;
    engine.picture(false);
    for (int i = 0; i < 20; ++i) {
        engine.clock->advance(500ms);
        engine.picture(false);
        watchdog_tick(state, engine);
    }
    EXPECT_EQ(engine.stalled, "x264 has taken 21 pictures in 10 s and given back no video");
    engine.picture(true);
    watch_for(state, engine, 500ms);
    EXPECT_EQ(engine.lines.back(), "[tandra-record] the encoder carried on");
    EXPECT_FALSE(engine.stalled);
    EXPECT_FALSE(state.last_report_ms);
}

TEST(EncodeWatchdog, TheLoopEndsOnAStopMessageOrAGoneSender) {
    FakeEngine engine;
    {
        auto [stop_tx, stop_rx] = make_channel<std::monostate>(1);
        ASSERT_TRUE(stop_tx.try_send(std::monostate{}));
        encode_watchdog(engine, std::move(stop_rx));
    }
    {
        auto [stop_tx, stop_rx] = make_channel<std::monostate>(1);
        std::thread watcher(
            [&engine, rx = std::move(stop_rx)]() mutable { encode_watchdog(engine, std::move(rx)); });
        stop_tx = Sender<std::monostate>();
        watcher.join();
    }
    EXPECT_TRUE(engine.lines.empty());
}

}  // namespace
}  // namespace tandra::output
