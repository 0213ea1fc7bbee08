#include "output/replay/replay_record.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "output/replay/replay_budget.h"
#include "tests/synthetic_packets.h"

namespace tandra::output {
namespace {

using namespace replay_test;

TEST(ReplayRecord, AnEmptyBufferHasNothingHeld) {
    SharedReplay record = share_replay(ReplayBuffer(video_and_sound(), 30, 0, 2.0));
    EXPECT_EQ(replay_status(*record), (ReplayStatus{0.0, 0, 30, 0}));
    push_sound(*record->buffer.strict(), 0);
    EXPECT_EQ(replay_status(*record), (ReplayStatus{0.0, 10, 30, 0}));
}

TEST(ReplayRecord, TheStatusSpansFromTheOldestKeyframeToTheNewestVideoEnd) {
    SharedReplay record = share_replay(ReplayBuffer(video_and_sound(), 30, 0, 2.0));
    {
        auto buffer = record->buffer.strict();
        push_sound(*buffer, 0);
        for (int64_t frame = 30; frame < 150; ++frame) {
            push_video(*buffer, frame, frame % 60 == 0);
        }
        push_sound(*buffer, 48000 * 10);  // sound past the video counts for nothing
    }
    const ReplayStatus status = replay_status(*record);
    EXPECT_DOUBLE_EQ(status.held_seconds, 5.0 - 2.0);  // from the keyframe at 2 s
    EXPECT_EQ(status.keyframes, 2u);
    EXPECT_EQ(status.bytes_held, 20u + 120u * 100u - 30u * 100u);
}

TEST(ReplayRecord, ASnapshotIsAnIndependentCopy) {
    SharedReplay record = share_replay(ReplayBuffer(video_and_sound(), 30, 0, 2.0));
    for (int64_t frame = 0; frame < 90; ++frame) {
        push_video(*record->buffer.strict(), frame, frame % 60 == 0);
    }
    auto snapshot = snapshot_replay(*record);
    ASSERT_TRUE(snapshot) << snapshot.error();
    EXPECT_EQ((*snapshot).use_count(), 1);
    EXPECT_EQ(replay_status(**snapshot), replay_status(*record));
    for (int64_t frame = 90; frame < 200; ++frame) {
        push_video(*record->buffer.strict(), frame, frame % 60 == 0);
    }
    EXPECT_EQ((*snapshot)->buffer.strict()->packets().size(), 90u);
    EXPECT_NE(replay_status(**snapshot), replay_status(*record));
}

TEST(ReplayRecord, TheEnginesHandleLeadsBackToTheRecord) {
    SharedReplay record = share_replay(ReplayBuffer(video_and_sound(), 30, 0, 2.0));
    std::shared_ptr<ReplayBufferHandle> handle = record;
    EXPECT_EQ(replay_record_of(handle), record);
    EXPECT_EQ(replay_record_of(std::make_shared<ReplayBufferHandle>()), nullptr);
    EXPECT_EQ(replay_record_of(nullptr), nullptr);
}

TEST(ReplayRecord, ABrokenLockIsReportedByItsName) {
    SharedReplay record = share_replay(ReplayBuffer(video_and_sound(), 30, 0, 2.0));
    std::thread([&] {
        try {
            auto held = record->buffer.strict();
            throw std::runtime_error("failed while holding it");
        } catch (const std::runtime_error&) {
        }
    }).join();
    try {
        (void)replay_status(*record);
        FAIL() << "a broken lock was taken";
    } catch (const BrokenLock& broken) {
        EXPECT_EQ(std::string(broken.what()).rfind("replay", 0), 0u) << broken.what();
    }
}

TEST(ReplayBudget, ThirtySecondsAtSixMegabitsWithOneTrack) {
    EXPECT_EQ(replay_budget_bytes(30, 6000, 1, 0), uint64_t{31} * ((192 + 6000) * 1000 / 8));
    EXPECT_EQ(replay_budget_bytes(30, 6000, 0, 0), replay_budget_bytes(30, 6000, 1, 1));
    EXPECT_EQ(replay_budget_bytes(400, 1000, 2, 5), uint64_t{305} * ((384 + 1000) * 1000 / 8));
    EXPECT_EQ(replay_budget_bytes(0, 0, 1, 0), uint64_t{1} * (192 * 1000 / 8));
    EXPECT_EQ(replay_budget_bytes(30, 6000, std::numeric_limits<uint64_t>::max(), 0),
              std::numeric_limits<uint64_t>::max());
}

}  // namespace
}  // namespace tandra::output
