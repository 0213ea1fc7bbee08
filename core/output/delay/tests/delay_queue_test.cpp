#include "output/delay/delay_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "test_packets.h"

namespace tandra::output {
namespace {

using std::chrono::nanoseconds;
using testing::packet;
using testing::TestPacket;

void push(DelayQueue<TestPacket>& queue, TestPacket p) {
    const uint64_t bytes = p.bytes;
    const bool key = p.keyframe && p.slot == 0;
    delay_push(queue, std::move(p), bytes, key, nanoseconds(0));
}

std::vector<uint64_t> ids(const DelayQueue<TestPacket>& queue) {
    std::vector<uint64_t> out;
    for (const auto& entry : queue.entries) {
        out.push_back(entry.packet.id);
    }
    return out;
}

TEST(DelayQueue, ALonePacketLargerThanTheBudgetStays) {
    DelayQueue<TestPacket> queue(100);
    push(queue, packet(1, 5000));
    EXPECT_EQ(ids(queue), std::vector<uint64_t>{1});
    EXPECT_EQ(queue.held, 5000u);
    EXPECT_EQ(queue.peak, 5000u);
    EXPECT_EQ(queue.dropped, 0u);
}

TEST(DelayQueue, OverBudgetDropsUpToTheNextVideoKeyframe) {
    DelayQueue<TestPacket> queue(100);
    push(queue, packet(1, 30));
    push(queue, packet(2, 30));
    push(queue, packet(3, 30, true));
    push(queue, packet(4, 30));  // 120 held: the two before the keyframe go
    EXPECT_EQ(ids(queue), (std::vector<uint64_t>{3, 4}));
    EXPECT_EQ(queue.held, 60u);
    EXPECT_EQ(queue.peak, 120u);
    EXPECT_EQ(queue.dropped, 2u);
}

TEST(DelayQueue, StillOverBudgetTheKeyframesGroupGoesToo) {
    DelayQueue<TestPacket> queue(100);
    push(queue, packet(1, 30));
    push(queue, packet(2, 30, true));
    push(queue, packet(3, 30));
    push(queue, packet(4, 30, true));  // 120 held: 1 goes, 2 is a keyframe
    EXPECT_EQ(ids(queue), (std::vector<uint64_t>{2, 3, 4}));
    push(queue, packet(5, 90));  // 180 held: 2 and 3 go; 4 with 5 is 120, still over: they go
    EXPECT_EQ(ids(queue), std::vector<uint64_t>{});
    EXPECT_EQ(queue.held, 0u);
    EXPECT_EQ(queue.dropped, 5u);
}

TEST(DelayQueue, SoundIsNoKeyframeAndAKeyframeOfAnotherStreamIsNone) {
    DelayQueue<TestPacket> queue(100);
    push(queue, packet(1, 40, true));
    push(queue, packet(2, 40, true, 1));  // a keyframe flag on the sound stream
    push(queue, packet(3, 40, true));
    EXPECT_EQ(ids(queue), std::vector<uint64_t>{3});
    EXPECT_EQ(queue.dropped, 2u);
}

TEST(DelayQueue, ABudgetOfZeroIsOneByte) {
    DelayQueue<TestPacket> queue(0);
    EXPECT_EQ(queue.budget, 1u);
    push(queue, packet(1, 10));
    push(queue, packet(2, 10));
    push(queue, packet(3, 10, true));  // every entry before it goes; a keyframe stays
    EXPECT_EQ(ids(queue), std::vector<uint64_t>{3});
    push(queue, packet(4, 10));  // removes every entry before it, and itself
    EXPECT_EQ(ids(queue), std::vector<uint64_t>{});
    EXPECT_EQ(queue.dropped, 4u);
    EXPECT_EQ(queue.held, 0u);
}

TEST(DelayQueue, DroppedPacketsAreReleased) {
    auto alive = std::make_shared<int>(0);
    DelayQueue<TestPacket> queue(100);
    for (uint64_t id = 1; id <= 10; ++id) {
        TestPacket p{id, 30, id % 4 == 1, 0, alive};
        push(queue, std::move(p));
    }
    EXPECT_EQ(alive.use_count(), 1 + static_cast<long>(queue.entries.size()));
    const uint64_t held = queue.entries.size();
    EXPECT_EQ(delay_discard(queue), held);
    EXPECT_TRUE(queue.entries.empty());
    EXPECT_EQ(alive.use_count(), 1);
}

}  // namespace
}  // namespace tandra::output
