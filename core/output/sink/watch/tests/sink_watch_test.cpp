#include "output/sink/watch/sink_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "base/clock.h"
#include "log_lines.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using testing::logged;
using testing::logged_starting;

constexpr nanoseconds base = 500s;

// A watch driven a round at a time, with a clock the test sets.
struct Watched {
    explicit Watched(std::string name) {
        clock->set_monotonic_ns(base);
        auto [tx, rx] = make_channel<WatchControl>(1);
        control = std::move(tx);
        SinkWatchJob job;
        job.name = std::move(name);
        job.status = status;
        job.packets = packets;
        job.beat = beat;
        job.quiet = quiet;
        job.clock = clock;
        run = std::make_unique<SinkWatchRun>(std::move(job), std::move(rx));
    }

    void at(nanoseconds since_start) { clock->set_monotonic_ns(base + since_start); }
    bool round() { return run->round(0ms); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    std::shared_ptr<std::atomic<uint64_t>> packets = std::make_shared<std::atomic<uint64_t>>(0);
    std::shared_ptr<EncodeBeat> beat = std::make_shared<EncodeBeat>(clock);
    std::shared_ptr<std::atomic<bool>> quiet = std::make_shared<std::atomic<bool>>(false);
    Sender<WatchControl> control;
    std::unique_ptr<SinkWatchRun> run;
};

TEST(SinkWatch, AnEncoderThatNeverDeliversIsToldOfOnceAfterTenSeconds) {
    Watched w("watch-never");
    w.at(9999ms);
    ASSERT_TRUE(w.round());
    EXPECT_EQ(logged_starting("[tandra-out] watch-never: "), 0u);
    w.at(10s + 100ms);
    ASSERT_TRUE(w.round());
    EXPECT_TRUE(logged(
        "[tandra-out] watch-never: the encoder hasn't handed this output a single packet in 10 s"));
    w.at(10s + 350ms);
    ASSERT_TRUE(w.round());
    w.at(40s);
    ASSERT_TRUE(w.round());
    EXPECT_EQ(logged_starting("[tandra-out] watch-never: "), 1u);
}

TEST(SinkWatch, AfterAStallTheFirstPacketBringsTheAgainLineOnce) {
    Watched w("watch-again");
    w.at(1s);
    w.packets->store(5);
    ASSERT_TRUE(w.round());
    w.at(11s);
    ASSERT_TRUE(w.round());
    EXPECT_TRUE(logged("[tandra-out] watch-again: nothing from the encoder for 10 s"));
    w.at(14s);
    w.packets->store(6);
    ASSERT_TRUE(w.round());
    EXPECT_TRUE(logged("[tandra-out] watch-again: packets from the encoder again after 13 s"));
    w.at(15s);
    w.packets->store(7);
    ASSERT_TRUE(w.round());
    EXPECT_EQ(logged_starting("[tandra-out] watch-again: packets from the encoder again"), 1u);
    // A second stall is told of again.
    w.at(25s);
    ASSERT_TRUE(w.round());
    EXPECT_EQ(logged_starting("[tandra-out] watch-again: nothing from the encoder for 10 s"), 2u);
}

TEST(SinkWatch, AStallWhileTheEncodeThreadIsStuckNamesWhereItIs) {
    Watched w("watch-stage");
    w.at(8s);
    stamp_beat(*w.beat, 4);
    w.at(11s);
    ASSERT_TRUE(w.round());
    EXPECT_TRUE(logged(
        "[tandra-out] watch-stage: the encoder hasn't handed this output a single packet in 11 s "
        "(the encoder thread has been waiting for the encoder's packets for 3 s)"));
}

TEST(SinkWatch, ARecentBeatOrAnIdleEncodeThreadAddsNoNote) {
    Watched w("watch-nonote");
    w.at(9s);
    stamp_beat(*w.beat, 4);
    w.at(10999ms);  // the beat is 1999 ms old
    ASSERT_TRUE(w.round());
    EXPECT_TRUE(logged(
        "[tandra-out] watch-nonote: the encoder hasn't handed this output a single packet in 11 "
        "s"));

    Watched idle("watch-idle");
    stamp_beat(*idle.beat, 0);
    idle.at(12s);
    ASSERT_TRUE(idle.round());
    EXPECT_TRUE(logged(
        "[tandra-out] watch-idle: the encoder hasn't handed this output a single packet in 12 s"));
}

TEST(SinkWatch, AFinishedOrQuietSinkNeverWarns) {
    Watched w("watch-finished");
    lock_sink_status(*w.status)->finished = true;
    w.at(30s);
    ASSERT_TRUE(w.round());

    Watched q("watch-quiet");
    q.quiet->store(true);
    q.at(30s);
    ASSERT_TRUE(q.round());
    EXPECT_EQ(logged_starting("[tandra-out] watch-finished: "), 0u);
    EXPECT_EQ(logged_starting("[tandra-out] watch-quiet: "), 0u);
}

TEST(SinkWatch, ItLogsTheSinksProgress) {
    Watched w("watch-progress");
    lock_sink_status(*w.status)->phase = "live";
    ASSERT_TRUE(w.round());
    EXPECT_TRUE(logged("[tandra-out] watch-progress: live"));
    w.at(60s);
    w.packets->store(1);
    ASSERT_TRUE(w.round());
    EXPECT_TRUE(
        logged("[tandra-out] watch-progress: last 60 s: 0 kb/s, 0.0 video frames/s, dropped +0, "
               "reconnects +0, live"));
}

TEST(SinkWatch, AControlMessageEndsItWithTheClosingLineAndItsReason) {
    Watched w("watch-reason");
    {
        auto status = lock_sink_status(*w.status);
        status->bytes = 2500000;
        status->video_frames = 60;
    }
    w.at(2s);
    ASSERT_TRUE(w.control.try_send(std::string("stopped by the user")));
    EXPECT_FALSE(w.round());
    EXPECT_TRUE(
        logged("[tandra-out] watch-reason: ended after 2 s: 2.5 MB, 60 video frames, 0 dropped, 0 "
               "reconnect(s); stopped by the user"));
    EXPECT_FALSE(w.round());
    EXPECT_EQ(logged_starting("[tandra-out] watch-reason: ended"), 1u);
}

TEST(SinkWatch, TheControlChannelsClosingEndsItWithoutAReason) {
    Watched w("watch-closed");
    w.at(3s);
    w.control = Sender<WatchControl>{};
    EXPECT_FALSE(w.round());
    EXPECT_TRUE(
        logged("[tandra-out] watch-closed: ended after 3 s: 0.0 MB, 0 video frames, 0 dropped, 0 "
               "reconnect(s)"));
}

TEST(SinkWatch, ItsThreadWarnsOfAStallAndEndsWhenClosed) {
    auto clock = std::make_shared<ManualClock>(0, base);
    SinkWatchJob job;
    job.name = "watch-thread";
    job.status = std::make_shared<SinkStatusCell>();
    lock_sink_status(*job.status)->phase = "starting";
    job.clock = clock;
    auto started = start_sink_watch(std::move(job));
    ASSERT_TRUE(started.has_value());
    std::shared_ptr<SinkWatchHandle> watch = *started;
    EXPECT_EQ(watch->thread.strict()->value().name(), "tandra-out-watch");

    // Its first round has passed once the phase line is there: its start time is taken.
    ASSERT_TRUE(testing::wait_for([] { return logged("[tandra-out] watch-thread: starting"); }));
    clock->advance(10s);
    ASSERT_TRUE(testing::wait_for([] {
        return logged(
            "[tandra-out] watch-thread: the encoder hasn't handed this output a single packet in "
            "10 s");
    }));
    close_sink_watch(*watch, "the output was removed");
    EXPECT_TRUE(
        logged("[tandra-out] watch-thread: ended after 10 s: 0.0 MB, 0 video frames, 0 dropped, 0 "
               "reconnect(s); the output was removed"));
    EXPECT_FALSE(watch->thread.strict()->has_value());
    close_sink_watch(*watch, "again");  // nothing more
    EXPECT_EQ(logged_starting("[tandra-out] watch-thread: ended"), 1u);
}

}  // namespace
}  // namespace tandra::output
