#include "output/delay/encoded_delay.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/buffer.h>
}

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "base/clock.h"
#include "output/errors/output_log.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

constexpr auto long_bound = 30s;  // only a real hang reaches it

// An encoded packet sharing `data`'s bytes, so the test can count who still holds them.
EncodedPacket shared(const AVPacket& data, uint64_t slot, bool key) {
    EncodedPacket packet = encoded_packet(data, slot, PacketTimeBase{1, 90000});
    if (key) {
        packet.packet->flags |= AV_PKT_FLAG_KEY;
    } else {
        packet.packet->flags &= ~AV_PKT_FLAG_KEY;
    }
    return packet;
}

struct PacketData {
    PacketData(int size) : packet(av_packet_alloc()) {
        EXPECT_EQ(av_new_packet(packet.get(), size), 0);
    }
    int holders() const { return av_buffer_get_ref_count(packet->buf); }
    PacketPtr packet;
};

TEST(EncodedDelay, AVideoKeyframeOpensAGroupAndNothingElseDoes) {
    PacketData data(100);
    EXPECT_EQ(DelayPacketFacts<EncodedPacket>::bytes(shared(*data.packet, 0, true)), 100u);
    EXPECT_TRUE(
        DelayPacketFacts<EncodedPacket>::opens_picture_group(shared(*data.packet, 0, true)));
    EXPECT_FALSE(
        DelayPacketFacts<EncodedPacket>::opens_picture_group(shared(*data.packet, 0, false)));
    EXPECT_FALSE(
        DelayPacketFacts<EncodedPacket>::opens_picture_group(shared(*data.packet, 1, true)));
    EXPECT_EQ(DelayPacketFacts<EncodedPacket>::bytes(EncodedPacket{}), 0u);
}

TEST(EncodedDelay, ItsThreadHandsTheEncodersPacketsToTheSinkAfterTheDelay) {
    PacketData video(5000);
    PacketData sound(400);
    auto clock = std::make_shared<ManualClock>(0, 100s);
    auto [sink_tx, sink_rx] = make_packet_channel(1 << 20, 256);
    DelayJob job;
    job.output = std::move(sink_tx);
    job.name = "encoded-delay";
    job.delay = 2s;
    job.sink = std::make_shared<SinkStatusCell>();
    job.budget = 1 << 20;
    job.clock = clock;
    auto started = start_stream_delay(std::move(job));
    ASSERT_TRUE(started.has_value());
    DelayHandle handle = std::move(*started);
    EXPECT_EQ(handle.input.limit_bytes(), uint64_t{1} << 20);

    ASSERT_TRUE(handle.input.try_send(shared(*video.packet, 0, true)));
    ASSERT_TRUE(handle.input.try_send(shared(*sound.packet, 1, false)));
    const auto until = std::chrono::steady_clock::now() + long_bound;
    while (handle.status->held_bytes.load() != 5400 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(handle.status->held_bytes.load(), 5400u);
    EXPECT_EQ(video.holders(), 2);

    clock->advance(2s);
    auto first = sink_rx.recv_timeout(long_bound);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->slot, 0u);
    EXPECT_TRUE(first->keyframe());
    EXPECT_EQ(first->size(), 5000u);
    EXPECT_EQ(first->time_base, (PacketTimeBase{1, 90000}));
    auto second = sink_rx.recv_timeout(long_bound);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->slot, 1u);

    // Stopped without drain: what it still holds is released, nothing more reaches the sink.
    ASSERT_TRUE(handle.input.try_send(shared(*video.packet, 0, false)));
    ASSERT_TRUE(handle.input.try_send(shared(*sound.packet, 1, false)));
    handle.input = PacketSender{};
    auto end = sink_rx.recv_timeout(long_bound);
    ASSERT_FALSE(end.has_value());
    EXPECT_EQ(end.error(), RecvError::Disconnected);
    handle.thread.join();
    first = std::unexpected(RecvError::Empty);
    EXPECT_EQ(video.holders(), 1);
    EXPECT_EQ(sound.holders(), 2);  // the one the test still holds
    second = std::unexpected(RecvError::Empty);
    EXPECT_EQ(sound.holders(), 1);
}

}  // namespace
}  // namespace tandra::output
