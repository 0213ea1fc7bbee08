#include "output/engine/outputs/sink_status.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "output/engine/encode_access.h"
#include "output/engine/outputs/output_entry.h"
#include "tests/fake_encode.h"

namespace tandra::output {
namespace {

TEST(SinkStatus, ThePhaseComesFromTheErrorTheEndAndTheStateWord) {
    struct Case {
        std::optional<std::string> state;
        bool error;
        bool finished;
        SinkState phase;
    };
    const Case cases[] = {
        {"live", true, false, SinkState::Failed},
        {"reconnecting", false, true, SinkState::Stopped},
        {std::nullopt, false, false, SinkState::Starting},
        {"live", false, false, SinkState::Live},
        {"Live", false, false, SinkState::Starting},
        {"reconnecting", false, false, SinkState::Reconnecting},
        {"stopped", false, false, SinkState::Stopped},
        {"stopping", false, false, SinkState::Starting},
        {"failed", false, false, SinkState::Failed},
        {"refused", false, false, SinkState::Failed},
        {"connecting", false, false, SinkState::Starting},
        {"buffering", false, false, SinkState::Starting},
    };
    for (const Case& c : cases) {
        SinkStatus status;
        status.phase = c.state;
        if (c.error) {
            status.error = "Connection reset by peer";
        }
        status.finished = c.finished;
        EXPECT_EQ(sink_state(status), c.phase) << c.state.value_or("(none)");
    }
}

TEST(SinkStatus, ASnapshotCarriesTheFilesTimingPairUnchanged) {
    SinkStatus status;
    status.phase = "live";
    status.bytes = 4096;
    status.written_frames = 61;
    status.written_ticks = 2033;
    const OutputSnapshot snapshot = snapshot_of(status);
    EXPECT_EQ(snapshot.status.bytes, 4096u);
    EXPECT_EQ(snapshot.status.written_frames, 61u);
    EXPECT_EQ(snapshot.status.written_ticks, 2033u);
    EXPECT_EQ(snapshot.sink_state, SinkState::Live);
}

TEST(SinkStatus, AnOutputsSnapshotCarriesItsStreamDelaysFigures) {
    OutputEntry entry;
    entry.status = std::make_shared<SinkStatusCell>();
    lock_sink_status(*entry.status)->phase = "live";
    EXPECT_EQ(output_entry_snapshot(entry).delay, std::nullopt) << "no delay, no figures";

    entry.status->delay_figures = [] { return SinkDelayFigures{4096, 29950, 12000}; };
    const OutputSnapshot snapshot = output_entry_snapshot(entry);
    EXPECT_EQ(snapshot.delay, (SinkDelayFigures{4096, 29950, 12000}));
    EXPECT_EQ(snapshot.status.phase, "live");
    EXPECT_EQ(snapshot.sink_state, SinkState::Live);
}

TEST(SinkStatus, ASnapshotsStatusCarriesWhatTheDelayHoldsBack) {
    SinkStatusCell cell;
    EXPECT_EQ(sink_status_snapshot(cell).status.delay_held_bytes, 0u);
    EXPECT_EQ(sink_status_snapshot(cell).status.delay_held_packets, 0u);
    EXPECT_EQ(sink_status_snapshot(cell).status.trouble, std::nullopt);

    cell.delay_figures = [] { return SinkDelayFigures{4096, 29950, 12000}; };
    cell.delay_packets = [] { return uint64_t{7}; };
    const OutputSnapshot snapshot = sink_status_snapshot(cell);
    EXPECT_EQ(snapshot.status.delay_held_bytes, 4096u);
    EXPECT_EQ(snapshot.status.delay_held_packets, 7u);
    EXPECT_EQ(lock_sink_status(cell)->delay_held_bytes, 0u) << "the record itself is not changed";
}

TEST(SinkStatus, ObserversHearEachChangeOfPhaseOnceAndNothingElse) {
    SinkStatusCell cell;
    SinkSubscription first = subscribe_sink_status(cell);
    SinkSubscription second = subscribe_sink_status(cell);
    EXPECT_EQ(first.current, SinkState::Starting);
    {
        auto status = lock_sink_status(cell);
        status->phase = "connecting";
        status->bytes = 10;
    }
    EXPECT_FALSE(first.changes.try_recv());
    {
        auto status = lock_sink_status(cell);
        status->phase = "reconnecting";
        status->phase = "live";
    }
    EXPECT_EQ(first.changes.try_recv(), SinkState::Live);
    EXPECT_EQ(second.changes.try_recv(), SinkState::Live);
    EXPECT_FALSE(first.changes.try_recv());
    EXPECT_EQ(subscribe_sink_status(cell).current, SinkState::Live);
}

TEST(SinkStatus, AFullObserverCountsWhatItMissedAndAGoneOneIsDropped) {
    SinkStatusCell cell;
    auto [full_tx, full_rx] = make_channel<SinkState>(1);
    auto missed = std::make_shared<std::atomic<uint64_t>>(0);
    cell.observers.strict()->push_back(
        SinkObserver{full_tx, missed, std::make_shared<std::atomic<bool>>(false)});
    std::optional<SinkSubscription> gone = subscribe_sink_status(cell);
    SinkSubscription gave_up = subscribe_sink_status(cell);
    SinkSubscription last = subscribe_sink_status(cell);
    gone.reset();
    gave_up.gave_up->store(true);
    for (const char* word : {"live", "reconnecting", "live"}) {
        lock_sink_status(cell)->phase = word;
    }
    EXPECT_EQ(missed->load(), 2u);
    EXPECT_EQ(full_rx.try_recv(), SinkState::Live);
    EXPECT_EQ(last.changes.try_recv(), SinkState::Live);
    EXPECT_EQ(last.changes.try_recv(), SinkState::Reconnecting);
    EXPECT_EQ(last.changes.try_recv(), SinkState::Live);
    EXPECT_FALSE(gave_up.changes.try_recv());
    EXPECT_EQ(cell.observers.strict()->size(), 2u);
}

TEST(SinkStatus, AnOutputsSubscriptionHearsItEnd) {
    engine_test::FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    fake.add_fake_output(*handle.shared, 2);
    EXPECT_FALSE(subscribe_output(*handle.shared, 3));
    std::optional<SinkSubscription> subscription = subscribe_output(*handle.shared, 2);
    ASSERT_TRUE(subscription);
    EXPECT_EQ(subscription->current, SinkState::Live);
    stop_encode(handle);
    EXPECT_EQ(subscription->changes.recv_timeout(engine_test::long_bound), SinkState::Stopped);
}

TEST(SinkStatus, ASnapshotOfABrokenStatusSaysSo) {
    OutputEntry entry;
    entry.status = std::make_shared<SinkStatusCell>();
    try {
        auto status = entry.status->status.strict();
        throw std::runtime_error("the sink failed");
    } catch (const std::runtime_error&) {
    }
    const OutputSnapshot snapshot = output_entry_snapshot(entry);
    EXPECT_EQ(snapshot.status.error, "sink status poisoned");
    EXPECT_EQ(snapshot.sink_state, SinkState::Failed);
}

}  // namespace
}  // namespace tandra::output
