#include <gtest/gtest.h>

#include <atomic>
#include <thread>

extern "C" {
#include <libavcodec/packet.h>
}

#include "output/sink/packet/packet_channel.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

EncodedPacket packet_of(int size, uint64_t slot = 0, bool key = false) {
    PacketPtr packet(av_packet_alloc());
    EXPECT_EQ(av_new_packet(packet.get(), size), 0);
    if (key) {
        packet->flags |= AV_PKT_FLAG_KEY;
    }
    return EncodedPacket{std::move(packet), slot, {1, 90000}, std::nullopt};
}

TEST(EncodedPacket, KnowsItsSizeAndKeyframeFlag) {
    EXPECT_EQ(packet_of(100, 0, true).size(), 100u);
    EXPECT_TRUE(packet_of(100, 0, true).keyframe());
    EXPECT_FALSE(packet_of(100).keyframe());
    EXPECT_EQ(EncodedPacket{}.size(), 0u);
    EXPECT_FALSE(EncodedPacket{}.keyframe());
}

TEST(EncodedPacket, ASharedPacketKeepsTheDataAndTimes) {
    EncodedPacket original = packet_of(10, 0, true);
    original.packet->pts = 3000;
    original.packet->data[0] = 42;
    EncodedPacket shared = encoded_packet(*original.packet, 2, {1, 48000});
    ASSERT_TRUE(shared.packet);
    EXPECT_EQ(shared.packet->pts, 3000);
    EXPECT_EQ(shared.packet->data[0], 42);
    EXPECT_EQ(shared.slot, 2u);
    EXPECT_EQ(shared.time_base, (PacketTimeBase{1, 48000}));
    EXPECT_TRUE(shared.keyframe());
}

TEST(PacketChannel, RefusesWhatWouldGoBeyondItsBytesWithoutWaiting) {
    PacketChannel channel = make_packet_channel(250, 100);
    EXPECT_TRUE(channel.sender.try_send(packet_of(100)));
    EXPECT_TRUE(channel.sender.try_send(packet_of(100)));
    auto refused = channel.sender.try_send(packet_of(100, 1));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, SendErrorKind::Full);
    EXPECT_EQ(refused.error().value.slot, 1u);  // handed back
    EXPECT_EQ(channel.sender.queued_bytes(), 200u);
    EXPECT_TRUE(channel.sender.try_send(packet_of(50)));

    ASSERT_TRUE(channel.receiver.try_recv());
    EXPECT_EQ(channel.sender.queued_bytes(), 150u);
    EXPECT_TRUE(channel.sender.try_send(packet_of(100)));
}

TEST(PacketChannel, APacketLargerThanTheLimitFitsAnEmptyChannel) {
    PacketChannel channel = make_packet_channel(100, 10);
    EXPECT_TRUE(channel.sender.try_send(packet_of(1000)));
    EXPECT_FALSE(channel.sender.try_send(packet_of(1)));
    ASSERT_TRUE(channel.receiver.recv_timeout(1s));
    EXPECT_EQ(channel.sender.queued_bytes(), 0u);
    EXPECT_TRUE(channel.sender.try_send(packet_of(1)));
}

TEST(PacketChannel, RefusesBeyondItsCountAndGivesBackTheBytes) {
    PacketChannel channel = make_packet_channel(0, 2);
    EXPECT_TRUE(channel.sender.try_send(packet_of(10)));
    EXPECT_TRUE(channel.sender.try_send(packet_of(10)));
    auto refused = channel.sender.try_send(packet_of(10));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, SendErrorKind::Full);
    EXPECT_EQ(channel.sender.queued_bytes(), 20u);
}

TEST(PacketChannel, TheReceiverSeesTheEndAfterWhatIsQueued) {
    PacketChannel channel = make_packet_channel(0, 10);
    EXPECT_TRUE(channel.sender.try_send(packet_of(10)));
    channel.sender.close();
    EXPECT_TRUE(channel.receiver.recv());
    auto end = channel.receiver.recv();
    ASSERT_FALSE(end);
    EXPECT_EQ(end.error(), RecvError::Disconnected);
}

TEST(PacketChannel, AGoneReceiverClosesTheChannel) {
    PacketChannel channel = make_packet_channel(0, 10);
    { PacketReceiver gone = std::move(channel.receiver); }
    auto refused = channel.sender.try_send(packet_of(10));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, SendErrorKind::Closed);
    EXPECT_EQ(channel.sender.queued_bytes(), 0u);
}

TEST(PacketChannel, AWaitingSendWaitsForRoomAndLosesNothing) {
    PacketChannel channel = make_packet_channel(10, 1);
    EXPECT_TRUE(channel.sender.send(packet_of(100)));  // beyond the bytes: a waiting send counts
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        EXPECT_TRUE(channel.sender.send(packet_of(5)));
        sent.store(true);
    });
    ASSERT_TRUE(channel.receiver.recv_timeout(30s));  // makes room for the waiting one
    sender.join();
    EXPECT_TRUE(sent.load());
    EXPECT_EQ(channel.sender.queued_bytes(), 5u);
    auto second = channel.receiver.recv_timeout(30s);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), 5u);
}

TEST(PacketChannel, AWaitingSendEndsWhenTheReceiverGoes) {
    PacketChannel channel = make_packet_channel(0, 1);
    EXPECT_TRUE(channel.sender.send(packet_of(10)));
    std::thread closer([receiver = std::move(channel.receiver)]() mutable {
        PacketReceiver gone = std::move(receiver);
    });
    auto refused = channel.sender.send(packet_of(10));
    closer.join();
    if (refused) {
        FAIL() << "a send into a channel without a receiver was taken";
    }
    EXPECT_EQ(refused.error().kind, SendErrorKind::Closed);
}

}  // namespace
}  // namespace tandra::output
