// The thread that keeps 7TV's live event feed connected beside the half-hourly refresh: started
// once with it, reporting failed connections on standard error and waiting longer after each
// short one.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "chat/emote_set_loading.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;

TEST(SeventvEventFeed, ShortConnectionsWaitLongerUpToFiveMinutesAndALongOneStartsAgain) {
    std::chrono::seconds delay{2};
    std::vector<long> waits;
    for (int i = 0; i < 10; ++i) {
        const auto [wait, next] = seventv_reconnect_wait(delay, 5s);
        waits.push_back(wait.count());
        delay = next;
    }
    EXPECT_EQ(waits, (std::vector<long>{2, 4, 8, 16, 32, 64, 128, 256, 300, 300}));
    EXPECT_EQ(seventv_reconnect_wait(delay, 61s).first.count(), 2);
    EXPECT_EQ(seventv_reconnect_wait(std::chrono::seconds(8), 60s).first.count(), 8);
}

TEST(SeventvEventFeed, TheFeedThreadStartsOnceReportsFailuresAndStopsWithTheLoader) {
    std::atomic<uint64_t> generation{0};
    ServiceEmoteStore store(generation);
    std::mutex lock;
    std::vector<long> waits;
    std::atomic<int> connections{0};
    std::atomic<int64_t> now_s{0};
    SeventvEventFeed feed;
    feed.run_connection = [&](std::stop_token) -> std::optional<std::string> {
        if (++connections == 3) {
            now_s += 61;  // this one lasted over a minute
            return std::nullopt;
        }
        return "closed by 7TV";
    };
    feed.pause = [&](std::stop_token stop, std::chrono::seconds wait) {
        {
            std::lock_guard hold(lock);
            waits.push_back(wait.count());
            if (waits.size() < 4) {
                return;
            }
        }
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(5ms);
        }
    };
    ::testing::internal::CaptureStderr();
    {
        EmoteSetLoader loader(store, EmoteServiceRoad{},
                              [&] { return std::chrono::steady_clock::time_point(
                                        std::chrono::seconds(now_s.load())); },
                              feed);
        loader.start_emote_threads();
        loader.start_emote_threads();
        ASSERT_TRUE(poll_until([&] {
            std::lock_guard hold(lock);
            return waits.size() == 4;
        }));
    }  // the loader's end stops the feed thread in its pause
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(waits, (std::vector<long>{2, 4, 2, 4}));
    EXPECT_EQ(log, "tandra: 7TV events: closed by 7TV\n"
                   "tandra: 7TV events: closed by 7TV\n"
                   "tandra: 7TV events: closed by 7TV\n");
}

}  // namespace
}  // namespace tandra::chat
