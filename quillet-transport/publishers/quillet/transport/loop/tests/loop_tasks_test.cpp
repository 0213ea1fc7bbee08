#include "quillet/transport/loop/loop_tasks.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "quillet/log/log_sink.h"

namespace quillet::transport {
namespace {

using namespace std::chrono_literals;

// A loop thread that waits on the wake descriptor and drains until told to end.
class TestLoop {
public:
    explicit TestLoop(LoopTasks& tasks) : tasks_(tasks) {
        thread_ = std::thread([this] {
            tasks_.BindLoopThread();
            while (!end_.load()) {
                pollfd p{tasks_.wake_fd(), POLLIN, 0};
                poll(&p, 1, 50);
                tasks_.Drain();
            }
        });
    }
    ~TestLoop() {
        end_.store(true);
        thread_.join();
    }

private:
    LoopTasks& tasks_;
    std::atomic<bool> end_{false};
    std::thread thread_;
};

TEST(LoopTasks, PostsAreRefusedBeforeTheLoopAcceptsAndAfterItEnds) {
    LoopTasks tasks;
    EXPECT_FALSE(tasks.PostToLoop([] {}, nullptr));
    tasks.Accept();
    EXPECT_FALSE(tasks.PostToLoop({}, nullptr));
    EXPECT_TRUE(tasks.PostToLoop([] {}, nullptr));
    tasks.RequestStop();
    EXPECT_FALSE(tasks.PostToLoop([] {}, nullptr));
    LoopTasks ended;
    ended.Accept();
    bool ran = false;
    ended.PostToLoop([&] { ran = true; }, nullptr);
    ended.Terminate();
    ended.Drain();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(ended.PostToLoop([] {}, nullptr));
    EXPECT_FALSE(ended.RunOnLoopAndWait([] {}, 10'000));
}

TEST(LoopTasks, RunOnLoopAndWaitRunsTheTaskOnTheLoopThread) {
    LoopTasks tasks;
    tasks.Accept();
    TestLoop loop(tasks);
    std::thread::id ran_on;
    ASSERT_TRUE(tasks.RunOnLoopAndWait([&] { ran_on = std::this_thread::get_id(); }, 30'000));
    EXPECT_NE(ran_on, std::this_thread::get_id());
}

TEST(LoopTasks, RunOnLoopAndWaitFromTheLoopThreadRunsAtOnce) {
    LoopTasks tasks;
    tasks.Accept();
    TestLoop loop(tasks);
    std::atomic<bool> inner{false};
    ASSERT_TRUE(tasks.RunOnLoopAndWait(
        [&] { inner.store(tasks.RunOnLoopAndWait([] {}, 0)); }, 30'000));
    EXPECT_TRUE(inner.load());
}

TEST(LoopTasks, ATimeoutOfZeroFromAnotherThreadReturnsFalseAtOnce) {
    LoopTasks tasks;
    tasks.Accept();  // no loop runs: the task waits in the queue
    EXPECT_FALSE(tasks.RunOnLoopAndWait([] {}, 0));
    tasks.Drain();  // the late task still finds its record
}

TEST(LoopTasks, TheDropWarningComesEvery4096Drops) {
    std::vector<std::string> lines;
    log::SetLogSink(
        [](void* user, uint32_t, const char* text) {
            static_cast<std::vector<std::string>*>(user)->emplace_back(text);
        },
        &lines);
    LoopTasks tasks;
    tasks.Accept();
    auto notifier = std::make_shared<DropNotifier>([](uint64_t) {});
    for (size_t i = 0; i < kFrameTaskCap + 4095; ++i) {
        tasks.PostToLoop([] {}, notifier);
    }
    EXPECT_TRUE(lines.empty());
    tasks.PostToLoop([] {}, notifier);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[qlp] PostToLoop backlog capped at 2048 — dropped 4096 stale frame-tasks "
                        "(loop behind or relay not draining). Memory stays bounded; investigate "
                        "drain.");
    for (int i = 0; i < 4096; ++i) {
        tasks.PostToLoop([] {}, notifier);
    }
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(tasks.dropped_tasks(), 8192u);
    log::SetLogSink(nullptr, nullptr);
}

TEST(LoopTasks, PostsFromManyThreadsAllRun) {
    LoopTasks tasks;
    tasks.Accept();
    std::atomic<int> ran{0};
    {
        TestLoop loop(tasks);
        std::vector<std::thread> posters;
        for (int t = 0; t < 4; ++t) {
            posters.emplace_back([&] {
                for (int i = 0; i < 250; ++i) {
                    tasks.PostToLoop([&] { ran.fetch_add(1); }, nullptr);
                }
            });
        }
        for (auto& p : posters) p.join();
        ASSERT_TRUE(tasks.RunOnLoopAndWait([] {}, 30'000));
    }
    EXPECT_EQ(ran.load(), 1000);
}

}  // namespace
}  // namespace quillet::transport
