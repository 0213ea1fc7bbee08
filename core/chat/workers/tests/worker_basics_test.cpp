#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "chat/chat_bus.h"
#include "chat/workers/chat_notice.h"
#include "chat/workers/stoppable_wait.h"
#include "chat/workers/worker_thread.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

std::string current_name() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(ChatWorkerThread, RunsTheBodyUnderItsNameAndJoinsWithANormalEnd) {
    std::string seen;
    auto handle = start_worker_thread("tandra-chat-x", [&] { seen = current_name(); });
    ASSERT_TRUE(handle.has_value());
    const WorkerOutcome outcome = handle->join();
    EXPECT_FALSE(outcome.failed());
    EXPECT_EQ(seen, "tandra-chat-x");
}

TEST(ChatWorkerThread, AFailureEndsOnlyItsThreadAndReachesTheJoiner) {
    auto handle = start_worker_thread("tandra-chat-f", [] { throw std::runtime_error("broken"); });
    ASSERT_TRUE(handle.has_value());
    const WorkerOutcome outcome = handle->join();
    ASSERT_TRUE(outcome.failed());
    EXPECT_THROW(std::rethrow_exception(outcome.failure), std::runtime_error);
}

// A handle dropped, or assigned over, while its body still runs waits for the body, which may
// use what its starter is about to free.
TEST(ChatWorkerThread, ADroppedHandleWaitsForItsBodyAndAnEmptyHandleJoinsAtOnce) {
    for (const bool assigned_over : {false, true}) {
        SCOPED_TRACE(assigned_over ? "assigned over" : "dropped");
        std::promise<void> entered;
        std::promise<void> release;
        std::atomic<bool> finished{false};
        std::jthread releaser;
        {
            auto handle = start_worker_thread(
                std::nullopt, [&, wait = release.get_future().share()] {
                    entered.set_value();
                    wait.wait();
                    finished = true;
                });
            ASSERT_TRUE(handle.has_value());
            entered.get_future().wait();
            releaser = std::jthread([&] { release.set_value(); });
            if (assigned_over) {
                *handle = WorkerHandle();
                EXPECT_TRUE(finished.load());
            }
        }
        EXPECT_TRUE(finished.load());
    }
    WorkerHandle none;
    EXPECT_FALSE(none.join().failed());
}

// The body holding the last share of what owns its handle drops the handle itself, and goes on.
TEST(ChatWorkerThread, ABodyDroppingItsOwnHandleEndsWithoutWaitingForItself) {
    auto owner = std::make_shared<std::optional<WorkerHandle>>();
    std::promise<void> owned;
    std::atomic<bool> after{false};
    auto body = [owner, &after, wait = owned.get_future()]() mutable {
        wait.wait();
        owner->reset();
        after = true;
    };
    auto handle = start_worker_thread(std::nullopt, std::move(body));
    ASSERT_TRUE(handle.has_value());
    *owner = std::move(*handle);
    owner.reset();
    owned.set_value();
    EXPECT_TRUE(poll_until([&] { return after.load(); }));
}

TEST(ChatWorkerWaits, AStopEndsALongWaitWithinOneStep) {
    const StopFlag stop = make_stop_flag();
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        wait_or_stop(stop, std::chrono::hours(1));
        returned = true;
    });
    stop->store(true);
    EXPECT_TRUE(poll_until([&] { return returned.load(); }));
    waiter.join();
}

TEST(ChatWorkerWaits, TheDelayGrowsByDoublingUpToThirtySeconds) {
    std::chrono::seconds delay{1};
    std::vector<long> seen;
    for (int i = 0; i < 7; ++i) {
        seen.push_back(delay.count());
        delay = grown_delay(delay);
    }
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 4, 8, 16, 30, 30}));
}

TEST(ChatWorkerNotices, ANoticeIsASystemLineOfOneTextPartOnTheBus) {
    ChatBus bus;
    publish_notice(bus, ChatPlatform::kick, "chan",
                   could_not_text("Kick", "ban them", "Kick said 500"));
    const auto rows = bus.history_snapshot().events;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, ChatEventKind::system);
    EXPECT_EQ(rows[0].platform, ChatPlatform::kick);
    EXPECT_EQ(rows[0].channel, "chan");
    EXPECT_EQ(rows[0].text, "Kick: couldn't ban them. Kick said 500");
    ASSERT_EQ(rows[0].parts.size(), 1u);
    EXPECT_EQ(std::get<chat_parts::Text>(rows[0].parts[0]).text, rows[0].text);
    EXPECT_GT(rows[0].ts, 0);
}

}  // namespace
}  // namespace tandra::chat

namespace tandra::chat {
namespace {

TEST(ChatWorkerThread, ABoundedJoinGivesUpOnAStuckWorkerAndJoinsAnEndedOne) {
    std::promise<void> release;
    auto stuck = start_worker_thread("tandra-chat-s", [wait = release.get_future().share()] {
        wait.wait();
    });
    ASSERT_TRUE(stuck.has_value());
    EXPECT_FALSE(stuck->join_for(std::chrono::milliseconds(50)).has_value());
    EXPECT_FALSE(stuck->joinable());  // let go: it ends by itself
    release.set_value();

    auto quick = start_worker_thread("tandra-chat-q", [] {});
    ASSERT_TRUE(quick.has_value());
    const auto outcome = quick->join_for(hang_limit);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->failed());
}

}  // namespace
}  // namespace tandra::chat
