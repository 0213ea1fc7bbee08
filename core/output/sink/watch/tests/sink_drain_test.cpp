#include "output/sink/watch/sink_drain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "base/clock.h"
#include "log_lines.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using testing::hang;
using testing::logged;

// A delay thread that, once let go, lets three packets out and then ends, closing the sink's
// channel, and a writing thread that takes them until the channel ends and then marks its status
// finished.
struct DrainedSink {
    DrainedSink() {
        auto [let_go, wait] = make_channel<int>(1);
        auto [packets_tx, packets_rx] = make_channel<int>(8);
        let_go_tx = std::move(let_go);
        delay = NamedThread("fake-delay", [this, wait = std::move(wait),
                                           packets_tx = std::move(packets_tx)]() mutable {
            (void)wait.recv();
            for (int n = 0; n < 3; ++n) {
                (void)packets_tx.send(n);
            }
            delay_ended = true;
            packets_tx = Sender<int>{};  // the sink's channel ends with the delay
        });
        writer = NamedThread("fake-writer", [this, packets_rx = std::move(packets_rx)]() mutable {
            while (packets_rx.recv()) {
                lock_sink_status(*status)->packets += 1;
            }
            EXPECT_TRUE(delay_ended.load());
            lock_sink_status(*status)->finished = true;
            writer_ended = true;
        });
    }

    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    Sender<int> let_go_tx;
    std::atomic<bool> delay_ended{false};
    std::atomic<bool> writer_ended{false};
    NamedThread delay;
    NamedThread writer;
};

TEST(SinkDrain, ItsMessageComesOnlyAfterTheDelayAndTheWriterHaveEnded) {
    DrainedSink sink;

    auto clock = std::make_shared<ManualClock>(0, 100s);
    SinkWatchJob watch_job;
    watch_job.name = "drain-watch";
    watch_job.status = sink.status;
    watch_job.clock = clock;
    auto watch = start_sink_watch(std::move(watch_job));
    ASSERT_TRUE(watch.has_value());

    auto [result_tx, result_rx] = make_channel<DrainMessage>(4);
    DrainJob job;
    job.result = std::move(result_tx);
    job.delay_thread = std::move(sink.delay);
    job.sink_thread = std::move(sink.writer);
    job.status = sink.status;
    job.watch = *watch;
    job.sink_id = 7;
    auto drain = start_sink_drain(std::move(job));
    ASSERT_TRUE(drain.has_value());
    EXPECT_EQ(drain->name(), "tandra-out-drain");

    EXPECT_FALSE(result_rx.try_recv().has_value());
    ASSERT_TRUE(sink.let_go_tx.try_send(1));
    auto message = result_rx.recv_timeout(hang);
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(sink.delay_ended.load());
    EXPECT_TRUE(sink.writer_ended.load());
    EXPECT_EQ(message->sink_id, 7u);
    EXPECT_TRUE(message->status.finished);
    EXPECT_EQ(message->status.packets, 3u);
    // The watch has written its closing line and is gone.
    EXPECT_TRUE(
        logged("[tandra-out] drain-watch: ended after 0 s: 0.0 MB, 0 video frames, 0 dropped, 0 "
               "reconnect(s)"));
    EXPECT_FALSE((*watch)->thread.strict()->has_value());
    drain->join();
}

TEST(SinkDrain, AClosedDrainChannelIsIgnored) {
    auto [result_tx, result_rx] = make_channel<DrainMessage>(1);
    result_rx = Receiver<DrainMessage>{};
    DrainJob job;
    job.result = std::move(result_tx);
    job.status = std::make_shared<SinkStatusCell>();
    job.sink_thread = NamedThread("fake-writer", [] {});
    auto drain = start_sink_drain(std::move(job));
    ASSERT_TRUE(drain.has_value());
    drain->join();
}

}  // namespace
}  // namespace tandra::output
