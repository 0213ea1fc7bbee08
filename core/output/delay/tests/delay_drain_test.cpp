// A delayed sink let run out: the delay lets what it holds out at its time, the sink writes it all
// and finishes, and only then does the drain hand over the final status.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/packet.h>
}

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "base/clock.h"
#include "output/delay/encoded_delay.h"
#include "output/errors/output_log.h"
#include "output/sink/watch/sink_drain.h"
#include "output/sink/watch/sink_watch.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

constexpr auto drain_bound = 30s;  // only a real hang reaches it

EncodedPacket new_packet(int size, uint64_t slot, bool key) {
    EncodedPacket packet{PacketPtr(av_packet_alloc()), slot, PacketTimeBase{1, 1000}, std::nullopt};
    EXPECT_EQ(av_new_packet(packet.packet.get(), size), 0);
    if (key) {
        packet.packet->flags |= AV_PKT_FLAG_KEY;
    }
    return packet;
}

bool in_kept_lines(const std::string& line) {
    const auto lines = recent_output_lines();
    return std::ranges::find(lines, line) != lines.end();
}

template <typename Ready>
bool soon(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + drain_bound;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(DelayedSinkDrain, TheHeldPacketsAreWrittenBeforeTheSinkEnds) {
    auto clock = std::make_shared<ManualClock>(0, 100s);
    auto status = std::make_shared<SinkStatusCell>();
    auto [sink_tx, sink_rx] = make_packet_channel(1 << 20, 256);

    // The sink's writer: writes every packet it gets and finishes when its channel ends.
    std::atomic<bool> writer_ended{false};
    NamedThread writer("fake-writer", [&, rx = std::move(sink_rx)]() mutable {
        while (auto packet = rx.recv()) {
            auto s = lock_sink_status(*status);
            s->packets += 1;
            s->bytes += packet->size();
        }
        lock_sink_status(*status)->finished = true;
        writer_ended = true;
    });

    DelayJob job;
    job.output = std::move(sink_tx);
    job.name = "delayed-drain";
    job.delay = 5s;
    job.sink = status;
    job.budget = 1 << 20;
    job.clock = clock;
    auto delay = start_stream_delay(std::move(job));
    ASSERT_TRUE(delay.has_value());

    SinkWatchJob watch_job;
    watch_job.name = "delayed-drain";
    watch_job.status = status;
    watch_job.clock = clock;
    auto watch = start_sink_watch(std::move(watch_job));
    ASSERT_TRUE(watch.has_value());

    uint64_t held = 0;
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(delay->input.try_send(new_packet(1000 + n, n % 2, n == 0)));
        held += 1000 + n;
        ASSERT_TRUE(soon([&] { return delay->status->held_bytes.load() == held; }));
        clock->advance(1s);
    }
    // At 4 s: the four packets of 0 to 3 s are held.

    delay->status->drain = true;
    delay->input = PacketSender{};
    ASSERT_TRUE(soon([] {
        return in_kept_lines("[tandra-out] delayed-drain: stopping after the delay (4 s held)");
    }));

    auto [result_tx, result_rx] = make_channel<DrainMessage>(4);
    DrainJob drain_job;
    drain_job.result = std::move(result_tx);
    drain_job.delay_thread = std::move(delay->thread);
    drain_job.sink_thread = std::move(writer);
    drain_job.status = status;
    drain_job.watch = *watch;
    drain_job.sink_id = 3;
    auto drain = start_sink_drain(std::move(drain_job));
    ASSERT_TRUE(drain.has_value());

    clock->advance(3s);  // 7 s: the packets of 0, 1 and 2 s are due, the last one is not
    ASSERT_TRUE(soon([&] { return lock_sink_status(*status)->packets == 3; }));
    EXPECT_FALSE(result_rx.try_recv().has_value());
    EXPECT_FALSE(writer_ended.load());
    EXPECT_EQ(delay->status->held_bytes.load(), 1003u);

    clock->advance(1s);  // 8 s: the last one is due
    auto message = result_rx.recv_timeout(drain_bound);
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(writer_ended.load());
    EXPECT_EQ(message->sink_id, 3u);
    EXPECT_TRUE(message->status.finished);
    EXPECT_EQ(message->status.packets, 4u);
    EXPECT_EQ(message->status.bytes, held);
    EXPECT_EQ(message->status.dropped, 0u);
    EXPECT_EQ(delay->status->held_bytes.load(), 0u);
    EXPECT_TRUE(in_kept_lines(
        "[tandra-out] delayed-drain: ended after 8 s: 0.0 MB, 0 video frames, 0 dropped, 0 "
        "reconnect(s)"));
    drain->join();
}

}  // namespace
}  // namespace tandra::output
