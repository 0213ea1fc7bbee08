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
        SinkPhase phase;
    };
    const Case cases[] = {
        {"live", true, false, SinkPhase::Failed},
        {"reconnecting", false, true, SinkPhase::Stopped},
        {std::nullopt, false, false, SinkPhase::Starting},
        {"live", false, false, SinkPhase::Live},
        {"Live", false, false, SinkPhase::Starting},
        {"reconnecting", false, false, SinkPhase::Reconnecting},
        {"stopped", false, false, SinkPhase::Stopped},
        {"stopping", false, false, SinkPhase::Starting},
        {"failed", false, false, SinkPhase::Failed},
        {"refused", false, false, SinkPhase::Failed},
        {"connecting", false, false, SinkPhase::Starting},
        {"buffering", false, false, SinkPhase::Starting},
    };
    for (const Case& c : cases) {
        SinkStatus status;
        status.state = c.state;
        if (c.error) {
            status.error = "Connection reset by peer";
        }
        status.finished = c.finished;
        EXPECT_EQ(sink_phase(status), c.phase) << c.state.value_or("(none)");
    }
}

TEST(SinkStatus, ASnapshotCarriesTheFilesTimingPairUnchanged) {
    SinkStatus status;
    status.state = "live";
    status.bytes = 4096;
    status.written_frames = 61;
    status.written_ticks = 2033;
    const OutputSnapshot snapshot = snapshot_of(status);
    EXPECT_EQ(snapshot.bytes, 4096u);
    EXPECT_EQ(snapshot.written_frames, 61u);
    EXPECT_EQ(snapshot.written_ticks, 2033u);
    EXPECT_EQ(snapshot.phase, SinkPhase::Live);
}

TEST(SinkStatus, ObserversHearEachChangeOfPhaseOnceAndNothingElse) {
    SinkStatusCell cell;
    SinkSubscription first = subscribe_sink_status(cell);
    SinkSubscription second = subscribe_sink_status(cell);
    EXPECT_EQ(first.current, SinkPhase::Starting);
    {
        auto status = lock_sink_status(cell);
        status->state = "connecting";
        status->bytes = 10;
    }
    EXPECT_FALSE(first.changes.try_recv());
    {
        auto status = lock_sink_status(cell);
        status->state = "reconnecting";
        status->state = "live";
    }
    EXPECT_EQ(first.changes.try_recv(), SinkPhase::Live);
    EXPECT_EQ(second.changes.try_recv(), SinkPhase::Live);
    EXPECT_FALSE(first.changes.try_recv());
    EXPECT_EQ(subscribe_sink_status(cell).current, SinkPhase::Live);
}

TEST(SinkStatus, AFullObserverCountsWhatItMissedAndAGoneOneIsDropped) {
    SinkStatusCell cell;
    auto [full_tx, full_rx] = make_channel<SinkPhase>(1);
    auto missed = std::make_shared<std::atomic<uint64_t>>(0);
    cell.observers.strict()->push_back(
        SinkObserver{full_tx, missed, std::make_shared<std::atomic<bool>>(false)});
    std::optional<SinkSubscription> gone = subscribe_sink_status(cell);
    SinkSubscription gave_up = subscribe_sink_status(cell);
    SinkSubscription last = subscribe_sink_status(cell);
    gone.reset();
    gave_up.gave_up->store(true);
    for (const char* word : {"live", "reconnecting", "live"}) {
        lock_sink_status(cell)->state = word;
    }
    EXPECT_EQ(missed->load(), 2u);
    EXPECT_EQ(full_rx.try_recv(), SinkPhase::Live);
    EXPECT_EQ(last.changes.try_recv(), SinkPhase::Live);
    EXPECT_EQ(last.changes.try_recv(), SinkPhase::Reconnecting);
    EXPECT_EQ(last.changes.try_recv(), SinkPhase::Live);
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
    EXPECT_EQ(subscription->current, SinkPhase::Live);
    stop_encode(handle);
    EXPECT_EQ(subscription->changes.recv_timeout(engine_test::long_bound), SinkPhase::Stopped);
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
    EXPECT_EQ(snapshot.error, "sink status poisoned");
    EXPECT_EQ(snapshot.phase, SinkPhase::Failed);
}

}  // namespace
}  // namespace tandra::output
