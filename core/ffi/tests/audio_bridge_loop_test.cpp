// The audio bridge runs its cycle at the start and whenever the C interface wakes it, without
// waiting for a model notice, and ends with the model's notices.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "ffi/audio_bridge_loop.h"
#include "ffi/core_services.h"
#include "model/edit/event_subscription.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

template <typename Done>
bool eventually(Done done) {
    return poll_until(done, 5s);
}

TEST(AudioBridge, AWakeAloneRunsACycleAndTheBridgeEndsWithTheModel) {
    auto [subscriber, subscription] = make_event_subscription();
    auto cycles = std::make_shared<std::atomic<int>>(0);
    AudioBridgeStart bridge =
        start_audio_bridge(std::move(subscription), [cycles] { cycles->fetch_add(1); });
    ASSERT_TRUE(eventually([&] { return cycles->load() == 1; }));
    wake_audio_bridge(bridge.link);
    EXPECT_TRUE(eventually([&] { return cycles->load() == 2; }));
    // The model ends: its publisher's end goes away.
    subscriber = EventSubscriber{};
    bridge.thread.join();
}

// A timed layer that begins changes what is heard with no notice from the model: its time alone
// runs a cycle, long before the housekeeping tick.
TEST(AudioBridge, ATimedChangeThatComesDueRunsACycle) {
    const auto start = std::chrono::steady_clock::now();
    auto [subscriber, subscription] = make_event_subscription();
    auto cycles = std::make_shared<std::atomic<int>>(0);
    auto due = std::make_shared<std::atomic<bool>>(false);
    AudioBridgeStart bridge = start_audio_bridge(
        std::move(subscription), [cycles] { cycles->fetch_add(1); },
        [due] { return due->exchange(false); });
    ASSERT_TRUE(eventually([&] { return cycles->load() == 1; }));
    due->store(true);
    EXPECT_TRUE(eventually([&] { return cycles->load() == 2; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, audio_tick_interval);
    subscriber = EventSubscriber{};
    bridge.thread.join();
}

}  // namespace
}  // namespace tandra
