#include "output/x264/x264_hang_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "base/clock.h"
#include "output/x264/child_process.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

// A stand-in encoder that never reads its input: it only sleeps.
ChildProcess idle_encoder() {
    auto child = spawn_with_pipes("/bin/sleep", {"1000"});
    EXPECT_TRUE(child.has_value()) << child.error().message;
    return child ? std::move(*child) : ChildProcess{};
}

struct WatchedEncoder {
    std::shared_ptr<ManualClock> time = std::make_shared<ManualClock>();
    std::shared_ptr<const EncoderClock> clock = std::make_shared<const EncoderClock>(time);
    std::shared_ptr<std::atomic<uint64_t>> busy = std::make_shared<std::atomic<uint64_t>>(0);
    std::shared_ptr<X264WatchState> state = std::make_shared<X264WatchState>();
    ChildProcess process = idle_encoder();
    NamedThread watch;

    WatchedEncoder() {
        auto pidfd = duplicate_pidfd(process);
        EXPECT_TRUE(pidfd.has_value()) << pidfd.error().message;
        watch = start_x264_hang_watch(X264HangWatch{busy, state, std::move(*pidfd), clock});
    }
    ~WatchedEncoder() {
        watch = NamedThread();
        terminate_child(process);
        wait_child(process);
    }
    // Waits until the watch has finished two more looks: the second began after this call,
    // so it read the clock as it is now.
    bool two_more_looks() {
        const uint64_t from = state->looks.load();
        return poll_until([&] { return state->looks.load() >= from + 2 || state->hung.load(); });
    }
};

TEST(X264HangWatch, AWriteIsHungOnlyAfterMoreThanFifteenSeconds) {
    // Busy cells hold the clock at the start of the write plus 1.
    EXPECT_FALSE(x264_writer_hung(0, 1'000'000'000));
    EXPECT_FALSE(x264_writer_hung(1, 15000));
    EXPECT_TRUE(x264_writer_hung(1, 15001));
    EXPECT_FALSE(x264_writer_hung(5001, 20000));
    EXPECT_TRUE(x264_writer_hung(5001, 20001));
}

TEST(X264HangWatch, AWriterBusyFor14Point9SecondsIsLeftAloneAndFor15Point1IsEnded) {
    WatchedEncoder encoder;
    encoder.time->advance(3s);
    encoder.busy->store(encoder.clock->now_ms() + 1);
    encoder.time->advance(14900ms);
    ASSERT_TRUE(encoder.two_more_looks());
    EXPECT_FALSE(encoder.state->hung.load());
    EXPECT_FALSE(child_has_exited(encoder.process));

    encoder.time->advance(200ms);
    const uint64_t looks = encoder.state->looks.load();
    ASSERT_TRUE(poll_until([&] { return encoder.state->hung.load(); }));
    // Ended by the first look that read the clock past the limit, and the watch ended with it.
    EXPECT_LE(encoder.state->looks.load(), looks + 1);
    ASSERT_TRUE(poll_until([&] { return child_has_exited(encoder.process); }));
    EXPECT_EQ(wait_child(encoder.process), -SIGKILL);
    encoder.watch.join();
}

TEST(X264HangWatch, AWriterThatIsNeverBusyIsNeverJudgedHung) {
    WatchedEncoder encoder;
    encoder.time->advance(24h);
    ASSERT_TRUE(encoder.two_more_looks());
    encoder.time->advance(24h);
    ASSERT_TRUE(encoder.two_more_looks());
    EXPECT_FALSE(encoder.state->hung.load());
    EXPECT_FALSE(child_has_exited(encoder.process));
}

TEST(X264HangWatch, AStopEndsTheWatchWithoutTouchingTheProcess) {
    WatchedEncoder encoder;
    encoder.busy->store(1);
    ASSERT_TRUE(encoder.two_more_looks());
    encoder.watch.request_stop();
    encoder.watch.join();
    // A hang after the stop is no longer the watch's.
    encoder.time->advance(1h);
    EXPECT_FALSE(encoder.state->hung.load());
    EXPECT_FALSE(child_has_exited(encoder.process));
}

TEST(X264HangWatch, ItsPidfdNeverReachesAProcessAfterTheEncoderWasReaped) {
    ChildProcess process = idle_encoder();
    auto pidfd = duplicate_pidfd(process);
    ASSERT_TRUE(pidfd.has_value()) << pidfd.error().message;
    terminate_child(process);
    EXPECT_EQ(wait_child(process), -SIGKILL);
    // The id may belong to another process by now; the pidfd still names the reaped one.
    kill_through_pidfd(*pidfd);
}

}  // namespace
}  // namespace tandra
