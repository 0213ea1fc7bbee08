// Many minutes of a fake stream made of really encoded packets, pushed as fast as the buffer takes
// them: the buffer holds the wanted length from a keyframe, and the payload memory it keeps alive
// never goes past its byte budget.

#include <gtest/gtest.h>

#include <algorithm>

#include "output/replay/replay_buffer.h"
#include "output/replay/replay_record.h"
#include "output/replay/testing/encoded_program.h"

namespace tandra::output {
namespace {

using namespace replay_test;

const EncodedProgram& program() {
    static const EncodedProgram encoded = encode_program(4, 2);
    return encoded;
}

void push(ReplayBuffer& buffer, FakePacket fake) {
    buffer.push(std::move(fake.packet), fake.stream, fake.time_base_num, fake.time_base_den);
}

TEST(LongReplayStream, TwentyMinutesStayWithinTheByteBudget) {
    ASSERT_EQ(live_payload_bytes().load(), 0);
    // Two keyframe groups and a half of the program's rate: the budget, not the time, limits.
    uint64_t group_bytes = 0;
    for (size_t i = 0; i < 60; ++i) {
        group_bytes += static_cast<uint64_t>(program().video.packets[i]->size);
    }
    const uint64_t budget = group_bytes * 5 / 2 + 64 * 1024;
    {
        ReplayBuffer buffer(program_streams(program()), 30, budget, 2.0);
        FakeStream stream(program());
        int64_t most = 0;
        while (stream.video_seconds() < 20 * 60) {
            push(buffer, stream.next());
            ASSERT_LE(buffer.bytes_held(), budget);
            most = std::max(most, live_payload_bytes().load());
            ASSERT_LE(live_payload_bytes().load(), static_cast<int64_t>(budget));
            const auto first_video = std::ranges::find_if(buffer.packets(), &ReplayPacket::video);
            ASSERT_TRUE(first_video->keyframe);
            ASSERT_EQ(first_video->start, buffer.keyframe_times().front());
        }
        EXPECT_GT(most, static_cast<int64_t>(budget / 2));
        const ReplayStatus status = replay_status(buffer);
        EXPECT_GE(status.keyframes, 2u);
        EXPECT_LT(status.held_seconds, 30.0);
        EXPECT_EQ(static_cast<int64_t>(buffer.bytes_held()), live_payload_bytes().load());
    }
    EXPECT_EQ(live_payload_bytes().load(), 0) << "every payload is let go with the buffer";
}

TEST(LongReplayStream, WithoutABudgetTheLengthHoldsForTwentyMinutes) {
    ASSERT_EQ(live_payload_bytes().load(), 0);
    {
        ReplayBuffer buffer(program_streams(program()), 30, 0, 2.0);
        FakeStream stream(program());
        int64_t most = 0;
        while (stream.video_seconds() < 20 * 60) {
            push(buffer, stream.next());
            if (stream.video_seconds() > 31) {
                const ReplayStatus status = replay_status(buffer);
                ASSERT_GE(status.held_seconds, 30.0 - 1e-6);
                ASSERT_LE(status.held_seconds, 32.0 + 1e-6);
                most = std::max(most, live_payload_bytes().load());
            }
        }
        // 32 s at the program's rate at the most, its sound included.
        uint64_t program_bytes = 0;
        for (const auto* stream_of : {&program().video, &program().audio}) {
            for (const PacketPtr& packet : stream_of->packets) {
                program_bytes += static_cast<uint64_t>(packet->size);
            }
        }
        EXPECT_LE(most, static_cast<int64_t>(program_bytes * 33 / 4));
        EXPECT_EQ(static_cast<int64_t>(buffer.bytes_held()), live_payload_bytes().load());
    }
    EXPECT_EQ(live_payload_bytes().load(), 0);
}

}  // namespace
}  // namespace tandra::output
