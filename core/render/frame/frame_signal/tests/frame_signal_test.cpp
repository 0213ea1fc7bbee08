#include "render/frame/frame_signal/frame_signal.h"

#include <gtest/gtest.h>

#include <thread>

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

const Uuid camera{{1}};
const Uuid screen{{2}};

TEST(FrameSignalTest, ArrivalsAreKeptPerSourceAndEachRaisesTheGeneration) {
    FrameSignal signal;
    EXPECT_FALSE(signal.last_frame_arrival(camera).has_value());
    signal.signal_frame(camera);
    const auto first = *signal.last_frame_arrival(camera);
    signal.signal_frame(camera);
    signal.bump_generation();
    const FrameArrival arrival = *signal.frame_arrival(camera);
    EXPECT_EQ(arrival.count, 2u);
    EXPECT_GE(arrival.at, first);
    EXPECT_FALSE(signal.frame_arrival(screen).has_value());
    EXPECT_EQ(signal.current_generation(), 3u);
}

TEST(FrameSignalTest, AWaiterReturnsOnAChangeOrAfterItsTimeOut) {
    FrameSignal signal;
    signal.bump_generation();
    // Already out of date: back at once, however long the time-out.
    EXPECT_EQ(signal.wait_generation_change(0, 1h), 1u);
    // Nothing changes: the same generation after the time-out.
    EXPECT_EQ(signal.wait_generation_change(1, 1ms), 1u);

    // A waiter on another thread is woken by an arrival.
    uint64_t seen = 0;
    std::thread waiter([&] { seen = signal.wait_generation_change(1, 1h); });
    while (signal.current_generation() == 1) {
        signal.signal_frame(screen);
    }
    waiter.join();
    EXPECT_GE(seen, 2u);
}

TEST(FrameSignalTest, TheCallbackSignalsTheProcessSignalForItsSource) {
    const uint64_t before = frame_signal().current_generation();
    const auto callback = frame_signal_callback(screen);
    (*callback)();
    (*callback)();
    EXPECT_EQ(frame_signal().current_generation(), before + 2);
    EXPECT_EQ(frame_signal().frame_arrival(screen)->count, 2u);
}

}  // namespace
}  // namespace tandra::render
