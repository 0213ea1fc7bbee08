#include "output/sink/publish/first_packet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "output/sink/publish/tests/test_packet.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

constexpr auto hang = 30s;

std::optional<std::string> phase_of(SinkStatusCell& cell) {
    return lock_sink_status(cell)->phase;
}

// Waits for the phase to read `word`: only a hang takes the whole bound.
bool phase_becomes(SinkStatusCell& cell, const char* word) {
    const auto until = std::chrono::steady_clock::now() + hang;
    while (std::chrono::steady_clock::now() < until) {
        if (phase_of(cell) == word) {
            return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(AwaitFirstPacket, ADelayOfFiveSecondsOrLessReturnsAtOnceAndChangesNothing) {
    auto channel = make_packet_channel(0, 16);
    SinkStatusCell cell;
    ManualClock clock;
    const FirstPacket first = await_first_packet(channel.receiver, 3s, cell, clock);
    EXPECT_FALSE(first.ended);
    EXPECT_FALSE(first.packet);
    EXPECT_EQ(phase_of(cell), std::nullopt);
    EXPECT_FALSE(lock_sink_status(cell)->finished);
}

TEST(AwaitFirstPacket, ALongDelayReadsDelayedUntilFiveSecondsBeforeItsEnd) {
    auto channel = make_packet_channel(0, 16);
    SinkStatusCell cell;
    ManualClock clock;
    auto waited = std::async(
        std::launch::async, [&] { return await_first_packet(channel.receiver, 20s, cell, clock); });
    ASSERT_TRUE(phase_becomes(cell, "delayed"));
    clock.advance(14900ms);
    EXPECT_EQ(waited.wait_for(300ms), std::future_status::timeout);
    EXPECT_EQ(phase_of(cell), "delayed");
    clock.advance(100ms);
    ASSERT_EQ(waited.wait_for(hang), std::future_status::ready);
    const FirstPacket first = waited.get();
    EXPECT_FALSE(first.ended);
    EXPECT_FALSE(first.packet);
    EXPECT_EQ(phase_of(cell), "connecting");
}

TEST(AwaitFirstPacket, APacketThatComesDuringTheWaitIsHandedBack) {
    auto channel = make_packet_channel(0, 16);
    SinkStatusCell cell;
    ManualClock clock;
    auto waited = std::async(
        std::launch::async, [&] { return await_first_packet(channel.receiver, 20s, cell, clock); });
    ASSERT_TRUE(phase_becomes(cell, "delayed"));
    ASSERT_TRUE(
        channel.sender.try_send(publish_test::test_packet(0, {1, 30}, 7, {0, 0, 1, 0x65}, true)));
    ASSERT_EQ(waited.wait_for(hang), std::future_status::ready);
    const FirstPacket first = waited.get();
    ASSERT_TRUE(first.packet);
    EXPECT_EQ(first.packet->packet->pts, 7);
    EXPECT_EQ(phase_of(cell), "connecting");
}

TEST(AwaitFirstPacket, TheChannelsCloseEndsTheSinkWithFinishedSet) {
    auto channel = make_packet_channel(0, 16);
    SinkStatusCell cell;
    ManualClock clock;
    auto waited = std::async(
        std::launch::async, [&] { return await_first_packet(channel.receiver, 20s, cell, clock); });
    ASSERT_TRUE(phase_becomes(cell, "delayed"));
    channel.sender.close();
    ASSERT_EQ(waited.wait_for(hang), std::future_status::ready);
    EXPECT_TRUE(waited.get().ended);
    const SinkStatus status = *lock_sink_status(cell);
    EXPECT_EQ(status.phase, std::nullopt);
    EXPECT_TRUE(status.finished);
}

}  // namespace
}  // namespace tandra::output
