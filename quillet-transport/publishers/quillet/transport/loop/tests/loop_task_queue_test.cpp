#include "quillet/transport/loop/loop_task_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet::transport {
namespace {

void run(std::deque<LoopTask> tasks) {
    for (auto& t : tasks) {
        if (t) t();
    }
}

TEST(LoopTaskQueue, TheOldestFrameTaskGivesWayAndItsNotifierHearsFirst) {
    LoopTaskQueue q;
    std::vector<std::string> log;
    auto notifier = std::make_shared<DropNotifier>(
        [&](uint64_t n) { log.push_back("dropped " + std::to_string(n)); });
    bool any_dropped = false;
    for (int i = 0; i < 2049; ++i) {
        any_dropped = q.Push([&log, i] { log.push_back(std::to_string(i)); }, notifier) || any_dropped;
    }
    EXPECT_TRUE(any_dropped);
    EXPECT_EQ(q.frame_tasks(), 2048u);
    run(q.Take());
    ASSERT_EQ(log.size(), 2049u);
    EXPECT_EQ(log[0], "dropped 1");
    EXPECT_EQ(log[1], "1");
    EXPECT_EQ(log.back(), "2048");
    EXPECT_EQ(q.size(), 0u);
}

TEST(LoopTaskQueue, PlainTasksAreNeverDroppedAndKeepTheirPlace) {
    LoopTaskQueue q;
    auto notifier = std::make_shared<DropNotifier>([](uint64_t) {});
    std::vector<int> ran;
    int plain = 0;
    for (int i = 0; i < 5000; ++i) {
        q.Push([&ran, i] { ran.push_back(i); }, notifier);
        if (i % 100 == 0) {
            q.Push([&ran, i] { ran.push_back(-1 - i); }, nullptr);
            ++plain;
        }
    }
    run(q.Take());
    int plain_seen = 0;
    int last_frame = -1;
    for (int v : ran) {
        if (v < 0) {
            ++plain_seen;
        } else {
            EXPECT_GT(v, last_frame);
            last_frame = v;
        }
    }
    EXPECT_EQ(plain_seen, plain);
    EXPECT_EQ(ran.size(), static_cast<size_t>(plain) + 2048u);
    // The plain task queued after frame 4900 runs after it and before frame 4901.
    const auto at = std::find(ran.begin(), ran.end(), -4901);
    ASSERT_NE(at, ran.end());
    EXPECT_EQ(*(at - 1), 4900);
    EXPECT_EQ(*(at + 1), 4901);
}

TEST(LoopTaskQueue, TwoNotifiersAreEachToldOnceBeforeAnyTask) {
    LoopTaskQueue q;
    std::vector<std::string> log;
    auto a = std::make_shared<DropNotifier>([&](uint64_t n) { log.push_back("a" + std::to_string(n)); });
    auto b = std::make_shared<DropNotifier>([&](uint64_t n) { log.push_back("b" + std::to_string(n)); });
    for (int i = 0; i < 2048; ++i) {
        q.Push([] {}, i % 2 ? a : b);
    }
    for (int i = 0; i < 4; ++i) {
        q.Push([&log] { log.push_back("task"); }, a);
    }
    run(q.Take());
    ASSERT_GE(log.size(), 2u);
    std::vector<std::string> notices(log.begin(), log.begin() + 2);
    std::sort(notices.begin(), notices.end());
    EXPECT_EQ(notices, (std::vector<std::string>{"a2", "b2"}));
    EXPECT_EQ(log.size(), 6u);
}

TEST(LoopTaskQueue, FrameTasksAreBoundedByTheirBytesToo) {
    LoopTaskQueue q;
    uint64_t dropped = 0;
    auto notifier = std::make_shared<DropNotifier>([&](uint64_t n) { dropped += n; });
    const uint64_t keyframe = 1 << 20;  // 1 MiB each: 2048 of them would be 2 GiB
    for (int i = 0; i < 100; ++i) {
        q.Push([] {}, notifier, keyframe);
    }
    EXPECT_EQ(q.frame_tasks(), kFrameBytesCap / keyframe);
    EXPECT_LE(q.frame_bytes(), kFrameBytesCap);
    q.Push([] {}, nullptr, keyframe);  // a plain task counts nothing
    EXPECT_EQ(q.frame_bytes(), kFrameBytesCap);
    run(q.Take());
    EXPECT_EQ(dropped, 100 - kFrameBytesCap / keyframe);
    EXPECT_EQ(q.frame_bytes(), 0u);
}

TEST(LoopTaskQueue, OneFrameLargerThanTheCapStillQueuesAlone) {
    LoopTaskQueue q;
    auto notifier = std::make_shared<DropNotifier>([](uint64_t) {});
    q.Push([] {}, notifier, 10);
    EXPECT_TRUE(q.Push([] {}, notifier, kFrameBytesCap + 1));
    EXPECT_EQ(q.frame_tasks(), 1u);
}

TEST(LoopTaskQueue, ClearRunsNothing) {
    LoopTaskQueue q;
    bool ran = false;
    q.Push([&] { ran = true; }, nullptr);
    q.Clear();
    run(q.Take());
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quillet::transport
