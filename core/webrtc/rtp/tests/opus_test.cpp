#include <gtest/gtest.h>

#include <vector>

#include "webrtc/rtp/opus_payload.h"

namespace tandra::webrtc {
namespace opus_test {
namespace {

TEST(OpusPayload, DurationFollowsTheTableOfContents) {
    struct Case {
        std::vector<uint8_t> packet;
        uint32_t samples;
    };
    const std::vector<Case> cases = {
        {{0x00}, 480},         // SILK 10 ms, one frame
        {{0x08 | 1}, 1920},    // SILK 20 ms, two frames
        {{0x18}, 2880},        // SILK 60 ms
        {{0x60 | 2}, 960},     // hybrid 10 ms, two frames
        {{0x68}, 960},         // hybrid 20 ms
        {{0x80}, 120},         // CELT 2.5 ms
        {{0xF8}, 960},         // CELT 20 ms: what a WebRTC encoder sends
        {{0xFC}, 960},         // CELT 20 ms, stereo
        {{0xFB, 0x06}, 5760},  // CELT 20 ms, six frames: 120 ms
        {{0x83, 0x30}, 5760},  // CELT 2.5 ms, 48 frames
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opus_packet_samples(c.packet), c.samples) << int{c.packet[0]};
    }
}

TEST(OpusPayload, ImpossiblePacketsAreRefused) {
    EXPECT_EQ(opus_packet_samples(std::vector<uint8_t>{}).error().message, "Opus packet is empty");
    EXPECT_EQ(opus_packet_samples(std::vector<uint8_t>{0xFB}).error().message,
              "Opus packet of code 3 lacks its frame count byte");
    EXPECT_EQ(opus_packet_samples(std::vector<uint8_t>{0xFB, 0x00}).error().message,
              "Opus packet of code 3 counts no frame");
    EXPECT_EQ(opus_packet_samples(std::vector<uint8_t>{0xFB, 0x07}).error().message,
              "Opus packet of 6720 samples is longer than 120 ms");
}

}  // namespace
}  // namespace opus_test
}  // namespace tandra::webrtc
