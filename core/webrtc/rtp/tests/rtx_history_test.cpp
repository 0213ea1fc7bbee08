#include <gtest/gtest.h>

#include <vector>

#include "webrtc/rtp/rtp_packet.h"
#include "webrtc/rtp/rtx_history.h"

namespace tandra::webrtc {
namespace rtx_history_test {
namespace {

using std::chrono::milliseconds;

const Instant t0 = Instant{} + std::chrono::hours(3);

std::vector<uint8_t> media_packet(uint16_t sequence, size_t payload_size = 988,
                                  uint32_t timestamp = 0) {
    RtpHeader header;
    header.payload_type = 96;
    header.sequence = sequence;
    header.timestamp = timestamp != 0 ? timestamp : 90000u + sequence;
    header.ssrc = 0x11111111;
    header.marker = sequence % 2 == 0;
    return write_rtp_packet(header,
                            std::vector<uint8_t>(payload_size, static_cast<uint8_t>(sequence)));
}

TEST(RtxHistory, ResendIsAnRtxPacketCarryingTheOriginalSequenceAndPayload) {
    RtxHistory history(0x22222222, 97, 500);
    for (uint16_t s = 10; s < 20; ++s) {
        history.on_sent(media_packet(s), t0 + milliseconds(s));
    }
    const std::vector<RtpExtension> extensions = {RtpExtension{3, {0x01, 0x02}}};
    const auto resent = history.resend(14, t0 + milliseconds(30), extensions);
    ASSERT_TRUE(resent.has_value());
    const auto view = read_rtp_packet(*resent);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->header.payload_type, 97);
    EXPECT_EQ(view->header.ssrc, 0x22222222u);
    EXPECT_EQ(view->header.sequence, 500);
    EXPECT_EQ(view->header.timestamp, 90014u);
    EXPECT_TRUE(view->header.marker);
    EXPECT_EQ(view->header.extensions, extensions);
    ASSERT_EQ(view->payload.size(), 2u + 988u);
    EXPECT_EQ(view->payload[0], 0);
    EXPECT_EQ(view->payload[1], 14);
    EXPECT_EQ(view->payload[2], 14);
    // The RTX stream's sequence numbers run on.
    const auto again = history.resend(15, t0 + milliseconds(31));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(read_rtp_packet(*again)->header.sequence, 501);
}

TEST(RtxHistory, APacketIsResentAtMostThreeTimes) {
    RtxHistory history(2, 97, 0);
    for (uint16_t s = 0; s < 40; ++s) {
        history.on_sent(media_packet(s), t0 + milliseconds(s));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(history.resend(5, t0 + milliseconds(50 + i)).has_value()) << i;
    }
    EXPECT_EQ(history.resend(5, t0 + milliseconds(60)).error(), RtxRefusal::resent_enough);
    EXPECT_TRUE(history.resend(6, t0 + milliseconds(60)).has_value());
}

TEST(RtxHistory, PacketsAreForgottenAfterOneSecond) {
    RtxHistory history(2, 97, 0);
    for (uint16_t s = 0; s < 100; ++s) {
        history.on_sent(media_packet(s), t0 + milliseconds(10 * s));
    }
    // Packet 0 went at t0; at t0 + 999 ms it is still kept, at t0 + 1 s it is not.
    EXPECT_TRUE(history.resend(0, t0 + milliseconds(999)).has_value());
    EXPECT_EQ(history.resend(0, t0 + milliseconds(1000)).error(), RtxRefusal::not_kept);
    EXPECT_EQ(history.resend(1, t0 + milliseconds(1000)).value().size(),
              media_packet(1).size() + 2);
    EXPECT_EQ(history.resend(1000, t0 + milliseconds(1000)).error(), RtxRefusal::not_kept);
    EXPECT_EQ(history.resend(50, t0 + milliseconds(5000)).error(), RtxRefusal::not_kept);
    EXPECT_EQ(history.kept(), 0u);
}

TEST(RtxHistory, RetransmissionsStayWithinAQuarterOfTheRate) {
    RtxHistory history(2, 97, 0);
    // 100 packets of 1000 bytes in the last second: 100000 media bytes, 25000 for resends,
    // so 24 resends of 1002 bytes fit and the 25th does not.
    for (uint16_t s = 0; s < 100; ++s) {
        history.on_sent(media_packet(s), t0 + milliseconds(5 * s));
    }
    ASSERT_EQ(history.media_bytes(), 100000u);
    const Instant now = t0 + milliseconds(500);
    int resent = 0;
    for (uint16_t s = 0; s < 100; ++s) {
        const auto packet = history.resend(s, now);
        if (!packet) {
            EXPECT_EQ(packet.error(), RtxRefusal::over_budget);
            break;
        }
        ++resent;
    }
    EXPECT_EQ(resent, 24);
    EXPECT_LE(history.resent_bytes() * 4, history.media_bytes());
    // Once the window has moved past those resends and new media has gone out, resends go
    // again.
    for (uint16_t s = 100; s < 120; ++s) {
        history.on_sent(media_packet(s), t0 + milliseconds(1000 + s));
    }
    EXPECT_TRUE(history.resend(110, t0 + milliseconds(1600)).has_value());
}

TEST(RtxHistory, NothingIsResentWhenNothingWasSentLately) {
    RtxHistory history(2, 97, 0);
    history.on_sent(media_packet(1, 100), t0);
    // One small packet allows 28 bytes of resends: less than the packet itself.
    EXPECT_EQ(history.resend(1, t0 + milliseconds(10)).error(), RtxRefusal::over_budget);
    history.on_sent(std::vector<uint8_t>{1, 2, 3}, t0);  // not RTP: not kept
    EXPECT_EQ(history.kept(), 1u);
}

TEST(RtxHistory, WrappedSequenceNumbersReplaceTheOlderPacket) {
    RtxSettings settings;
    settings.keep = std::chrono::hours(1);
    settings.rate_window = std::chrono::hours(1);
    RtxHistory history(2, 97, 0, settings);
    for (uint32_t s = 0; s < 65536 + 10; s += 1) {
        history.on_sent(media_packet(static_cast<uint16_t>(s), 10, s + 1),
                        t0 + milliseconds(s / 100));
    }
    EXPECT_EQ(history.kept(), 65536u);
    const auto resent = history.resend(5, t0 + milliseconds(700));
    ASSERT_TRUE(resent.has_value());
    // The newer packet 5, sent after the wrap.
    const auto view = read_rtp_packet(*resent);
    EXPECT_EQ(view->header.timestamp, 65536u + 5u + 1u);
}

}  // namespace
}  // namespace rtx_history_test
}  // namespace tandra::webrtc
