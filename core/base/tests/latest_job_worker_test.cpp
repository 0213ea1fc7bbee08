#include "base/latest_job_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/channel.h"

namespace tandra {
namespace {

// A job that says it has started, then waits until the test lets it go.
struct HeldJob {
    std::latch started{1};
    std::latch release{1};
};

TEST(LatestJobWorker, DroppingTheOwnerJoinsItsRunningJobBeforeItsMemoryGoes) {
    struct Owner {
        int written = 0;
        LatestJobWorker<int> worker{"tandra-test-job"};
    };
    HeldJob held;
    std::atomic<bool> job_done = false;
    auto owner = std::make_unique<Owner>();
    auto [sender, receiver] = make_channel<int>(1);
    ASSERT_TRUE(owner->worker.submit(
        [&held, &job_done, written = &owner->written] {
            held.started.count_down();
            held.release.wait();
            *written = 7;  // into freed memory, were the job left running past its owner
            job_done = true;
            return 1;
        },
        std::move(sender)));
    held.started.wait();

    std::latch dropping{1};
    std::jthread releaser([&] {
        dropping.wait();
        held.release.count_down();
    });
    dropping.count_down();
    owner.reset();
    EXPECT_TRUE(job_done);
    // The reply the job sent is still there for whoever kept the channel.
    auto reply = receiver.try_recv();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, 1);
}

TEST(LatestJobWorker, JobsAskedForWhileOneRunsLeaveOnlyTheLatestToRunNext) {
    LatestJobWorker<int> worker("tandra-test-job");
    HeldJob held;
    std::atomic<int> running = 0;
    std::atomic<int> most_running = 0;
    std::vector<int> ran;  // written by one job at a time
    auto job = [&](int id, bool hold) {
        return [&, id, hold] {
            const int now = ++running;
            int most = most_running.load();
            while (now > most && !most_running.compare_exchange_weak(most, now)) {
            }
            if (hold) {
                held.started.count_down();
                held.release.wait();
            }
            ran.push_back(id);
            --running;
            return id;
        };
    };

    std::vector<Receiver<int>> replies;
    for (int id = 0; id < 6; ++id) {
        auto [sender, receiver] = make_channel<int>(1);
        replies.push_back(std::move(receiver));
        ASSERT_TRUE(worker.submit(job(id, id == 0), std::move(sender)));
        if (id == 0) {
            held.started.wait();
        }
    }
    EXPECT_TRUE(worker.busy());
    held.release.count_down();

    auto last = replies.back().recv();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(*last, 5);
    auto first = replies.front().recv();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, 0);
    for (int id = 1; id < 5; ++id) {
        auto dropped = replies[id].recv();
        ASSERT_FALSE(dropped.has_value()) << id;
        EXPECT_EQ(dropped.error(), RecvError::Disconnected) << id;
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 5}));
    EXPECT_EQ(most_running, 1);
}

TEST(LatestJobWorker, AJobAskedForOnceTheLastEndedRunsOnANewThread) {
    LatestJobWorker<std::string> worker("tandra-test-job");
    for (const std::string text : {"first", "second", "third"}) {
        auto [sender, receiver] = make_channel<std::string>(1);
        ASSERT_TRUE(worker.submit([text] { return text; }, std::move(sender)));
        auto reply = receiver.recv();
        ASSERT_TRUE(reply.has_value()) << text;
        EXPECT_EQ(*reply, text);
    }
}

}  // namespace
}  // namespace tandra
