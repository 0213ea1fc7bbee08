#pragma once
// A packet message for the delay's tests and a generator of a realistic encode: video at 30
// pictures per second in groups of pictures of 2 s, sound in 1024-sample packets at 48 kHz.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "output/delay/delay_queue.h"

namespace tandra::output::testing {

struct TestPacket {
    uint64_t id = 0;
    uint64_t bytes = 0;
    bool keyframe = false;
    uint32_t slot = 0;           // 0 is video
    std::shared_ptr<int> alive;  // its use count tells how many packets are still held
};

// A packet that nothing else holds on to.
inline TestPacket packet(uint64_t id, uint64_t bytes, bool keyframe = false, uint32_t slot = 0) {
    return TestPacket{id, bytes, keyframe, slot, nullptr};
}

struct TimedPacket {
    std::chrono::nanoseconds at{0};
    TestPacket packet;
};

struct StreamShape {
    uint64_t video_bits_per_second = 6000000;
    uint64_t audio_bits_per_second = 160000;
    uint32_t pictures_per_second = 30;
    uint32_t pictures_per_group = 60;  // 2 s
    uint64_t keyframe_weight = 8;      // a keyframe is this many times a later picture
};

// Every packet of `seconds` of the stream in time order (the picture before the sound at the same
// instant), numbered from 1, each holding a reference to `alive`.
std::vector<TimedPacket> make_stream(const StreamShape& shape, std::chrono::seconds seconds,
                                     const std::shared_ptr<int>& alive);

}  // namespace tandra::output::testing

namespace tandra::output {

template <>
struct DelayPacketFacts<testing::TestPacket> {
    static uint64_t bytes(const testing::TestPacket& packet) { return packet.bytes; }
    static bool opens_picture_group(const testing::TestPacket& packet) {
        return packet.keyframe && packet.slot == 0;
    }
};

}  // namespace tandra::output
