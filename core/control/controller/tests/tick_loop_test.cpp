// The tick thread's schedule under an injected clock: nothing here waits a real second.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "control/controller/tick_loop.h"
#include "control/testing/step_clock.h"
#include "testing/poll_until.h"

namespace tandra::control {
namespace {

using namespace std::chrono_literals;

using TestClock = tandra::control::testing::StepClock;

// The passes in the order they ran, each waited for with a bound only a hang reaches.
struct PassLog {
    Sender<std::string> sender;
    Receiver<std::string> receiver;
    std::string next() {
        auto pass = receiver.recv_timeout(30s);
        return pass ? *pass : "hang";
    }
};

PassLog make_log() {
    auto [sender, receiver] = make_channel<std::string>(64);
    return PassLog{std::move(sender), std::move(receiver)};
}

struct TickThread {
    std::atomic<bool> stopping = false;
    Sender<Wake> wake;
    std::thread thread;

    TickThread(TestClock& clock, TickPasses passes) {
        auto [sender, receiver] = make_channel<Wake>(1);
        wake = sender;
        thread = std::thread([&clock, passes = std::move(passes), this,
                              receiver = std::move(receiver)]() mutable {
            run_tick(receiver, stopping, clock, passes);
        });
    }
    ~TickThread() {
        stopping = true;
        wake_tick(wake);
        thread.join();
    }
};

TEST(TickLoop, TicksAtStartThenOnceASecondAfterTheTopOfTheLastTick) {
    TestClock clock;
    PassLog log = make_log();
    TickThread tick(clock, {[&] { (void)log.sender.try_send("tick"); },
                            [&] { (void)log.sender.try_send("woken"); }});
    EXPECT_EQ(log.next(), "tick");
    clock.advance(999ms);
    // A wake-up at 999 ms is answered before any tick: the second tick is not yet due.
    wake_tick(tick.wake);
    EXPECT_EQ(log.next(), "woken");
    clock.advance(1ms);
    EXPECT_EQ(log.next(), "tick");
    clock.advance(2500ms);
    // A late clock gives one tick, then the next is due a second after it.
    EXPECT_EQ(log.next(), "tick");
    wake_tick(tick.wake);
    EXPECT_EQ(log.next(), "woken");
    clock.advance(1000ms);
    EXPECT_EQ(log.next(), "tick");
}

TEST(TickLoop, WakeUpsWhileAPassRunsCostOneMorePass) {
    TestClock clock;
    PassLog log = make_log();
    std::mutex hold;
    std::unique_lock held(hold);
    TickThread tick(clock, {[&] {
                                (void)log.sender.try_send("tick");
                                std::lock_guard wait(hold);
                            },
                            [&] { (void)log.sender.try_send("woken"); }});
    EXPECT_EQ(log.next(), "tick");
    // The tick pass is held: a hundred wake-ups meanwhile leave one pending.
    for (int i = 0; i < 100; ++i) {
        wake_tick(tick.wake);
    }
    held.unlock();
    EXPECT_EQ(log.next(), "woken");
    // The next pass is the following tick, not a second woken pass.
    held.lock();
    clock.advance(1000ms);
    EXPECT_EQ(log.next(), "tick");
    held.unlock();
}

TEST(TickLoop, StopsAtOnceWhenWokenWithTheNextTickFarAway) {
    TestClock clock;
    PassLog log = make_log();
    {
        TickThread tick(clock, {[&] { (void)log.sender.try_send("tick"); },
                                [&] { (void)log.sender.try_send("woken"); }});
        EXPECT_EQ(log.next(), "tick");
    }
    // The stop's wake-up ran no woken pass.
    EXPECT_EQ(log.receiver.try_recv().error(), RecvError::Empty);
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST(MetersLoop, PublishesOnlyWhileSubscribedForcedOnceASecond) {
    TestClock clock;
    PassLog log = make_log();
    std::atomic<bool> stopping = false;
    std::atomic<uint32_t> subscribers = 0;
    std::atomic<bool> changed = false;
    auto [wake, wake_end] = make_channel<Wake>(1);
    std::thread meters([&, receiver = std::move(wake_end)]() mutable {
        run_meters(receiver, stopping, subscribers, clock, [&](bool force) {
            // Read before the pass is logged, so that a change the test makes after seeing
            // the pass applies to the next one.
            const bool went_out = force || changed.load();
            (void)log.sender.try_send(force ? "forced" : "unforced");
            return went_out;
        });
    });
    // Nobody subscribed: the loop waits without limit and builds nothing.
    ASSERT_TRUE(poll_until([&] { return clock.waits_without_limit.load() == 1; }));
    clock.advance(5000ms);
    subscribers = 1;
    wake_tick(wake);
    EXPECT_EQ(log.next(), "forced");
    clock.advance(100ms);
    EXPECT_EQ(log.next(), "unforced");
    // A value that went out unforced starts the second again.
    changed = true;
    clock.advance(100ms);
    EXPECT_EQ(log.next(), "unforced");
    changed = false;
    clock.advance(900ms);
    EXPECT_EQ(log.next(), "unforced");
    clock.advance(100ms);
    EXPECT_EQ(log.next(), "forced");
    // The last subscriber gone, the loop waits; the next subscription publishes at once, forced.
    subscribers = 0;
    clock.advance(100ms);
    ASSERT_TRUE(poll_until([&] { return clock.waits_without_limit.load() == 2; }));
    EXPECT_EQ(log.receiver.try_recv().error(), RecvError::Empty);
    subscribers = 1;
    wake_tick(wake);
    std::string pass = log.next();
    EXPECT_EQ(pass, "forced");
    stopping = true;
    wake_tick(wake);
    meters.join();
}

}  // namespace
}  // namespace tandra::control
