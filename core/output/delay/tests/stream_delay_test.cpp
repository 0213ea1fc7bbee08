#include "output/delay/stream_delay.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "output/delay/delay_budget.h"
#include "output/errors/output_log.h"
#include "test_packets.h"

namespace tandra::output {
namespace {

using testing::make_stream;
using testing::packet;
using testing::StreamShape;
using testing::TestPacket;
using testing::TimedPacket;
using namespace std::chrono_literals;
using std::chrono::nanoseconds;

constexpr nanoseconds base = 1000s;  // the clock's reading when a delay starts

bool logged(const std::string& line) {
    const auto lines = recent_output_lines();
    return std::ranges::find(lines, line) != lines.end();
}

size_t logged_starting(const std::string& start) {
    size_t count = 0;
    for (const std::string& line : recent_output_lines()) {
        count += line.starts_with(start) ? 1 : 0;
    }
    return count;
}

// A delay driven a round at a time on the test's thread, with a clock the test sets.
struct Driven {
    Driven(std::string name, nanoseconds delay, uint64_t budget, size_t sink_room = 100000) {
        clock->set_monotonic_ns(base);
        auto [sink_tx, sink_rx] = make_channel<TestPacket>(sink_room);
        auto [in_tx, in_rx] = make_channel<TestPacket>(100000);
        input = std::move(in_tx);
        sink_packets = std::move(sink_rx);
        DelayJobOf<TestPacket> job;
        job.output = std::move(sink_tx);
        job.name = std::move(name);
        job.delay = delay;
        job.sink = sink;
        job.budget = budget;
        job.status = status;
        job.clock = clock;
        run = std::make_unique<DelayRun<TestPacket>>(std::move(job), std::move(in_rx));
    }

    void at(nanoseconds since_start) { clock->set_monotonic_ns(base + since_start); }

    void send(TestPacket p) { ASSERT_TRUE(input.try_send(std::move(p))); }

    std::vector<uint64_t> received() {
        std::vector<uint64_t> ids;
        while (auto got = sink_packets.try_recv()) {
            ids.push_back(got->id);
        }
        return ids;
    }

    uint64_t sink_dropped() { return lock_sink_status(*sink)->dropped; }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<SinkStatusCell> sink = std::make_shared<SinkStatusCell>();
    std::shared_ptr<DelayStatus> status = new_delay_status();
    Sender<TestPacket> input;
    Receiver<TestPacket> sink_packets;
    std::unique_ptr<DelayRun<TestPacket>> run;
};

TEST(StreamDelay, APacketLeavesTheDelayAfterItsArrivalInArrivalOrder) {
    Driven d("delay-five", 5s, 1000000);
    EXPECT_TRUE(logged("[tandra-out] delay-five: stream delay 5 s, buffer up to 0 MB"));
    d.send(packet(1, 100, true));
    d.send(packet(2, 50, false, 1));
    ASSERT_TRUE(d.run->round());
    d.at(1s);
    d.send(packet(3, 70));
    ASSERT_TRUE(d.run->round());
    EXPECT_EQ(d.status->held_bytes.load(), 220u);
    EXPECT_EQ(d.status->due_in_ms.load(), 5000u);

    d.at(5s - 1ns);
    ASSERT_TRUE(d.run->round());
    EXPECT_EQ(d.received(), std::vector<uint64_t>{});
    EXPECT_EQ(d.status->due_in_ms.load(), 1000u);  // 1000 ms less 1 ns, in whole ms: 1000

    d.at(5s);
    ASSERT_TRUE(d.run->round());
    EXPECT_EQ(d.received(), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(d.status->held_bytes.load(), 70u);
    EXPECT_EQ(d.status->due_in_ms.load(), 1000u);

    d.at(6s + 20ms);
    ASSERT_TRUE(d.run->round());
    EXPECT_EQ(d.received(), std::vector<uint64_t>{3});
    EXPECT_EQ(d.status->held_bytes.load(), 0u);
    EXPECT_EQ(d.status->due_in_ms.load(), 0u);
    EXPECT_EQ(d.sink_dropped(), 0u);
}

// The stream of a real 30 s delay: 6,000 kb/s of video at 30 pictures a second in 2 s groups and
// 160 kb/s of sound. At every instant the delay holds exactly the packets of the last 30 s, and
// each leaves exactly 30 s after it came.
TEST(StreamDelay, AThirtySecondDelayHoldsExactlyItsSecondsOfAStream) {
    const StreamShape shape;
    const uint64_t budget = *delay_budget(6000000 + 160000, 30s);
    ASSERT_EQ(budget, 1540000u * 30 + 16777216);
    Driven d("delay-thirty", 30s, budget);
    EXPECT_TRUE(logged("[tandra-out] delay-thirty: stream delay 30 s, buffer up to 60 MB"));

    auto alive = std::make_shared<int>(0);
    std::vector<TimedPacket> stream = make_stream(shape, 90s, alive);
    struct Held {
        nanoseconds at;
        uint64_t id;
        uint64_t bytes;
    };
    std::deque<Held> model;  // what the delay should hold
    uint64_t model_held = 0;
    uint64_t model_peak = 0;
    uint64_t out_count = 0;
    bool reported = false;
    size_t next = 0;
    while (next < stream.size()) {
        const nanoseconds now = stream[next].at;
        d.at(now);
        for (; next < stream.size() && stream[next].at == now; ++next) {
            model.push_back({now, stream[next].packet.id, stream[next].packet.bytes});
            model_held += stream[next].packet.bytes;
            d.send(std::move(stream[next].packet));
        }
        model_peak = std::max(model_peak, model_held);
        ASSERT_TRUE(d.run->round());

        std::vector<uint64_t> due;
        while (!model.empty() && model.front().at + 30s <= now) {
            due.push_back(model.front().id);
            model_held -= model.front().bytes;
            model.pop_front();
        }
        ASSERT_EQ(d.received(), due) << "at " << now.count() << " ns";
        out_count += due.size();
        ASSERT_EQ(d.status->held_bytes.load(), model_held) << "at " << now.count() << " ns";
        ASSERT_EQ(d.status->due_in_ms.load(), 30000u);
        ASSERT_LE(model_held, budget);
        if (now >= 40s) {
            // 770,000 bytes a second, give or take the keyframe at either end.
            ASSERT_GE(model_held, 29u * 770000);
            ASSERT_LE(model_held, 31u * 770000);
        }
        if (!reported && now >= 60s) {
            reported = true;
            EXPECT_TRUE(logged(fmt::format(
                "[tandra-out] delay-thirty: delay buffer {} packets, {:.1f} MB (peak {:.1f} MB), "
                "0 dropped to stay in bounds",
                model.size(), static_cast<double>(model_held) / 1e6,
                static_cast<double>(model_peak) / 1e6)));
        }
    }
    EXPECT_TRUE(reported);
    EXPECT_EQ(logged_starting("[tandra-out] delay-thirty: delay buffer "), 1u);
    EXPECT_EQ(out_count + model.size(), stream.size());
    EXPECT_EQ(d.run->queue().peak, model_peak);
    EXPECT_EQ(d.run->queue().dropped, 0u);
    EXPECT_EQ(d.sink_dropped(), 0u);
    EXPECT_EQ(alive.use_count(), 1 + static_cast<long>(model.size()));
}

// An encoder that gives three times what the budget was made for: the delay drops the oldest
// whole groups of pictures, never holds more than its budget and counts every packet it drops.
TEST(StreamDelay, OverItsBudgetTheDelayDropsWholeGroupsOfPicturesAndCountsThem) {
    StreamShape shape;
    shape.video_bits_per_second *= 3;
    shape.audio_bits_per_second *= 3;
    const uint64_t budget = *delay_budget(6000000 + 160000, 30s);
    Driven d("delay-over", 30s, budget);

    auto alive = std::make_shared<int>(0);
    std::vector<TimedPacket> stream = make_stream(shape, 70s, alive);
    std::map<uint64_t, uint64_t> group_of;  // packet id -> the id of its group's keyframe
    uint64_t group = 0;
    for (const TimedPacket& timed : stream) {
        if (timed.packet.keyframe && timed.packet.slot == 0) {
            group = timed.packet.id;
        }
        group_of[timed.packet.id] = group;
    }

    std::set<uint64_t> delivered;
    size_t next = 0;
    while (next < stream.size()) {
        const nanoseconds now = stream[next].at;
        d.at(now);
        for (; next < stream.size() && stream[next].at == now; ++next) {
            d.send(std::move(stream[next].packet));
        }
        ASSERT_TRUE(d.run->round());
        for (uint64_t id : d.received()) {
            delivered.insert(id);
        }
        ASSERT_LE(d.status->held_bytes.load(), budget) << "at " << now.count() << " ns";
        ASSERT_LE(d.run->queue().held, budget);
        ASSERT_EQ(d.sink_dropped(), d.run->queue().dropped);
    }
    for (const auto& entry : d.run->queue().entries) {
        delivered.insert(entry.packet.id);
    }
    const uint64_t dropped = d.run->queue().dropped;
    EXPECT_GT(dropped, 0u);
    EXPECT_EQ(delivered.size() + dropped, stream.size());
    EXPECT_EQ(d.sink_dropped(), dropped);

    // Each group of pictures is kept or dropped whole.
    std::map<uint64_t, std::pair<size_t, size_t>> kept_of_group;  // kept, all
    for (const auto& [id, key] : group_of) {
        auto& [kept, all] = kept_of_group[key];
        kept += delivered.contains(id) ? 1 : 0;
        ++all;
    }
    size_t whole_groups_dropped = 0;
    for (const auto& [key, counts] : kept_of_group) {
        EXPECT_TRUE(counts.first == 0 || counts.first == counts.second) << "group " << key;
        whole_groups_dropped += counts.first == 0 ? 1 : 0;
    }
    EXPECT_GT(whole_groups_dropped, 0u);
    EXPECT_EQ(alive.use_count(), 1 + static_cast<long>(d.run->queue().entries.size()));
}

TEST(StreamDelay, AFullSinkChannelDropsEverythingUntilAVideoKeyframeGoesThrough) {
    Driven d("delay-full", 1s, 1000000, 1);
    d.send(packet(1, 10, true));
    d.send(packet(2, 10));
    d.send(packet(3, 10, false, 1));
    ASSERT_TRUE(d.run->round());
    d.at(500ms);
    d.send(packet(4, 10));
    d.send(packet(5, 10, false, 1));
    d.send(packet(6, 10, true));
    d.send(packet(7, 10));
    ASSERT_TRUE(d.run->round());

    d.at(1s);
    ASSERT_TRUE(d.run->round());  // 1 fills the sink's channel; 2 finds it full, 3 follows it
    EXPECT_EQ(d.sink_dropped(), 2u);
    EXPECT_EQ(d.received(), std::vector<uint64_t>{1});

    d.at(1500ms);
    ASSERT_TRUE(d.run->round());  // room for 4 and 5, but they wait for a keyframe: 6 goes
    EXPECT_EQ(d.received(), std::vector<uint64_t>{6});
    EXPECT_EQ(d.sink_dropped(), 5u);  // 4, 5, and 7 that found the channel full after 6
}

TEST(StreamDelay, StoppedWithoutDrainNothingMoreReachesTheSink) {
    Driven d("delay-stop", 5s, 1000000);
    for (uint64_t id = 1; id <= 3; ++id) {
        d.send(packet(id, 100, id == 1));
    }
    ASSERT_TRUE(d.run->round());
    d.input = Sender<TestPacket>{};
    d.at(10s);
    EXPECT_FALSE(d.run->round());
    EXPECT_TRUE(logged("[tandra-out] delay-stop: stopped, 3 delayed packets left unsent"));
    EXPECT_FALSE(d.sink_packets.try_recv().has_value());
    EXPECT_EQ(d.sink_packets.try_recv().error(), RecvError::Disconnected);
    EXPECT_EQ(d.status->held_bytes.load(), 0u);
    EXPECT_EQ(d.status->due_in_ms.load(), 0u);
}

TEST(StreamDelay, DrainedItLetsWhatItHoldsOutAtItsTimeAndThenEnds) {
    Driven d("delay-drain", 5s, 1000000);
    d.send(packet(1, 100, true));
    ASSERT_TRUE(d.run->round());
    d.at(1s);
    d.send(packet(2, 100));
    ASSERT_TRUE(d.run->round());

    d.at(2500ms);
    d.status->drain = true;
    d.input = Sender<TestPacket>{};
    ASSERT_TRUE(d.run->round());
    EXPECT_TRUE(logged("[tandra-out] delay-drain: stopping after the delay (2 s held)"));
    EXPECT_EQ(d.received(), std::vector<uint64_t>{});

    d.at(5s);
    ASSERT_TRUE(d.run->round());
    EXPECT_EQ(d.received(), std::vector<uint64_t>{1});
    EXPECT_EQ(d.status->held_bytes.load(), 100u);
    d.at(6s);
    ASSERT_TRUE(d.run->round());
    EXPECT_EQ(d.received(), std::vector<uint64_t>{2});
    EXPECT_FALSE(d.run->round());
    EXPECT_EQ(d.sink_packets.try_recv().error(), RecvError::Disconnected);
    EXPECT_FALSE(logged("[tandra-out] delay-drain: stopped, 0 delayed packets left unsent"));
}

TEST(StreamDelay, AbortWhileDrainingStopsAtOnce) {
    Driven d("delay-abort", 5s, 1000000);
    d.send(packet(1, 100, true));
    d.send(packet(2, 100));
    ASSERT_TRUE(d.run->round());
    d.status->drain = true;
    d.input = Sender<TestPacket>{};
    ASSERT_TRUE(d.run->round());
    d.status->abort = true;
    EXPECT_FALSE(d.run->round());
    EXPECT_TRUE(logged("[tandra-out] delay-abort: stopped now, 2 delayed packets left unsent"));
    EXPECT_EQ(d.sink_packets.try_recv().error(), RecvError::Disconnected);
    EXPECT_EQ(d.status->held_bytes.load(), 0u);
}

TEST(StreamDelay, EndsQuietlyWhenTheSinkIsGone) {
    Driven d("delay-gone", 1s, 1000000);
    d.send(packet(1, 100, true));
    d.send(packet(2, 100));
    ASSERT_TRUE(d.run->round());
    d.sink_packets = Receiver<TestPacket>{};
    d.at(1s);
    EXPECT_FALSE(d.run->round());
    EXPECT_EQ(logged_starting("[tandra-out] delay-gone: stopped"), 0u);
    EXPECT_EQ(d.status->held_bytes.load(), 0u);
    EXPECT_TRUE(d.input.try_send(packet(3, 1)).error().kind == SendErrorKind::Closed);
}

// A bound only a real hang reaches.
constexpr auto hang = 30s;

template <typename Ready>
bool wait_for(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + hang;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(StreamDelay, ItsThreadHoldsPacketsForTheDelayAndDrainsIntoTheSink) {
    auto clock = std::make_shared<ManualClock>(0, base);
    auto sink = std::make_shared<SinkStatusCell>();
    auto [sink_tx, sink_rx] = make_channel<TestPacket>(64);
    DelayJobOf<TestPacket> job;
    job.output = std::move(sink_tx);
    job.name = "delay-thread";
    job.delay = 5s;
    job.sink = sink;
    job.budget = 1000000;
    job.clock = clock;
    auto started = start_stream_delay(std::move(job));
    ASSERT_TRUE(started.has_value());
    DelayHandleOf<TestPacket> handle = std::move(*started);
    EXPECT_EQ(handle.thread.name(), "tandra-out-delay");

    ASSERT_TRUE(handle.input.try_send(packet(1, 300, true)));
    ASSERT_TRUE(wait_for([&] { return handle.status->held_bytes.load() == 300; }));
    clock->advance(2s);
    ASSERT_TRUE(handle.input.try_send(packet(2, 200)));
    ASSERT_TRUE(wait_for([&] { return handle.status->held_bytes.load() == 500; }));

    clock->advance(3s);  // the first is due
    auto first = sink_rx.recv_timeout(hang);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->id, 1u);
    ASSERT_TRUE(wait_for([&] { return handle.status->held_bytes.load() == 200; }));

    handle.status->drain = true;
    handle.input = Sender<TestPacket>{};
    ASSERT_TRUE(wait_for(
        [] { return logged("[tandra-out] delay-thread: stopping after the delay (3 s held)"); }));
    clock->advance(2s);
    auto second = sink_rx.recv_timeout(hang);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->id, 2u);
    auto end = sink_rx.recv_timeout(hang);
    ASSERT_FALSE(end.has_value());
    EXPECT_EQ(end.error(), RecvError::Disconnected);
    handle.thread.join();
    EXPECT_EQ(handle.status->held_bytes.load(), 0u);
}

}  // namespace
}  // namespace tandra::output
