// The audio bridge runs its cycle at the start, once for every model notice and every wake from
// the C interface, at the collection's next timed change, and ends with the model's notices.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "model/edit/transactions/event_subscription.h"
#include "services/audio_bridge_loop.h"
#include "services/core_services.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

TEST(AudioBridge, AWakeAloneRunsACycleAndTheBridgeEndsWithTheModel) {
    auto [subscriber, subscription] = make_event_subscription();
    auto cycles = std::make_shared<std::atomic<int>>(0);
    AudioBridgeStart bridge =
        start_audio_bridge(std::move(subscription), [cycles] { cycles->fetch_add(1); });
    ASSERT_TRUE(poll_until([&] { return cycles->load() == 1; }));
    wake_audio_bridge(bridge.link);
    EXPECT_TRUE(poll_until([&] { return cycles->load() == 2; }));
    // The model ends: its publisher's end goes away.
    subscriber = EventSubscriber{};
    bridge.thread.join();
}

// A timed layer that begins changes what is heard with no notice from the model: the cycle knows
// when that comes, and its time alone runs a cycle, long before the housekeeping tick.
TEST(AudioBridge, ATimedChangeThatComesDueRunsACycle) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto change_at = start + 200ms;
    auto [subscriber, subscription] = make_event_subscription();
    auto cycles = std::make_shared<std::atomic<int>>(0);
    auto changed = std::make_shared<std::atomic<bool>>(false);
    AudioBridgeStart bridge = start_audio_bridge(
        std::move(subscription),
        [cycles, changed, change_at] {
            cycles->fetch_add(1);
            if (Clock::now() >= change_at) {
                changed->store(true);  // the layer is on: nothing more is timed
            }
        },
        [changed, change_at]() -> std::optional<std::chrono::milliseconds> {
            if (changed->load()) {
                return std::nullopt;
            }
            return std::chrono::ceil<std::chrono::milliseconds>(change_at - Clock::now());
        });
    ASSERT_TRUE(poll_until([&] { return cycles->load() >= 1; }));
    EXPECT_TRUE(poll_until([&] { return changed->load(); }));
    EXPECT_LT(Clock::now() - start, audio_tick_interval);
    EXPECT_GE(cycles->load(), 2);
    subscriber = EventSubscriber{};
    bridge.thread.join();
    std::lock_guard guard(bridge.link.state->lock);
    EXPECT_EQ(bridge.link.state->passes, 0u);  // no notice and no wake ran it
}

uint64_t passes_of(const AudioBridgeLink& link) {
    std::lock_guard guard(link.state->lock);
    return link.state->passes;
}

// Notices that pile up while a cycle runs are each served by a cycle of their own.
TEST(AudioBridge, TenModelNoticesQueuedAtOnceGiveTenCycles) {
    auto [subscriber, subscription] = make_event_subscription();
    auto cycles = std::make_shared<std::atomic<int>>(0);
    auto first_may_end = std::make_shared<std::atomic<bool>>(false);
    AudioBridgeStart bridge = start_audio_bridge(std::move(subscription), [cycles, first_may_end] {
        if (cycles->fetch_add(1) == 0) {
            while (!first_may_end->load()) {
                std::this_thread::yield();
            }
        }
    });
    ASSERT_TRUE(poll_until([&] { return cycles->load() == 1; }));
    for (uint64_t rev = 1; rev <= 10; ++rev) {
        ASSERT_TRUE(subscriber.sender.try_send(CoreEvent(CoreResync{rev})));
    }
    first_may_end->store(true);
    ASSERT_TRUE(poll_until([&] { return passes_of(bridge.link) == 10; }));
    EXPECT_TRUE(poll_until([&] { return cycles->load() == 11; }));
    subscriber = EventSubscriber{};
    bridge.thread.join();
    EXPECT_EQ(passes_of(bridge.link), 10u);
}

// Once the C interface's end is gone, model notices still run cycles and the model's end still
// ends the bridge.
TEST(AudioBridge, WithoutItsWakeChannelTheBridgeStillFollowsTheModel) {
    auto [subscriber, subscription] = make_event_subscription();
    auto cycles = std::make_shared<std::atomic<int>>(0);
    AudioBridgeStart bridge =
        start_audio_bridge(std::move(subscription), [cycles] { cycles->fetch_add(1); });
    ASSERT_TRUE(poll_until([&] { return cycles->load() == 1; }));
    bridge.link.wake = Sender<AudioWake>{};
    ASSERT_TRUE(subscriber.sender.try_send(CoreEvent(CoreResync{1})));
    EXPECT_TRUE(poll_until([&] { return passes_of(bridge.link) == 1; }));
    EXPECT_TRUE(poll_until([&] { return cycles->load() >= 2; }));
    subscriber = EventSubscriber{};
    bridge.thread.join();
}

TEST(AudioBridge, TheWaitEndsAtTheTickOrTheNextTimedChangeButNeverSpins) {
    using std::chrono::milliseconds;
    struct Case {
        const char* what;
        std::chrono::steady_clock::duration until_tick;
        std::optional<milliseconds> change;
        milliseconds wait;
    };
    const Case cases[] = {
        {"nothing timed", 3s, std::nullopt, 3000ms},
        {"a change before the tick", 3s, 250ms, 250ms},
        {"a change after the tick", 1s, 5000ms, 1000ms},
        {"a change due now", 3s, 0ms, 1ms},
        {"a change already past", 3s, -40ms, 1ms},
        {"the tick due", 0s, 0ms, 0ms},
        {"the tick past", -5ms, 250ms, 0ms},
        {"part of a millisecond to the tick", std::chrono::microseconds(300), std::nullopt, 1ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(audio_wait_timeout(c.until_tick, c.change), c.wait) << c.what;
    }
}

}  // namespace
}  // namespace tandra
