#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "quillet/transport/h3/capsules.h"
#include "quillet/transport/h3/frames.h"
#include "quillet/transport/h3/quic_varint.h"

namespace quillet::transport::h3 {
namespace {

using Bytes = std::string;

TEST(QuicVarInt, TheFourFormsOfRfc9000) {
    const std::vector<std::pair<uint64_t, Bytes>> cases{
        {37, Bytes("\x25", 1)},
        {15293, Bytes("\x7b\xbd", 2)},
        {494878333, Bytes("\x9d\x7f\x3e\x7d", 4)},
        {151288809941952652ull, Bytes("\xc2\x19\x7c\x5e\xff\x14\xe8\x8c", 8)},
    };
    for (const auto& [value, bytes] : cases) {
        Bytes out;
        AppendQuicVarInt(out, value);
        EXPECT_EQ(out, bytes);
        uint64_t back = 0;
        EXPECT_EQ(DecodeQuicVarInt(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                   &back),
                  bytes.size());
        EXPECT_EQ(back, value);
        EXPECT_EQ(DecodeQuicVarInt(reinterpret_cast<const uint8_t*>(bytes.data()),
                                   bytes.size() - 1, &back),
                  0u);
    }
    uint8_t out[8];
    EXPECT_EQ(EncodeQuicVarInt(kQuicVarIntMax + 1, out, sizeof out), 0u);
    EXPECT_EQ(EncodeQuicVarInt(15293, out, 1), 0u);
}

TEST(Settings, ClientSettingsRoundTripAndOfferWebTransport) {
    const Bytes frame = EncodeClientSettingsFrame();
    FrameReader reader;
    Settings seen;
    reader.on_frame = [&](uint64_t type, std::string_view payload) {
        EXPECT_EQ(type, kFrameSettings);
        ASSERT_TRUE(DecodeSettingsPayload(payload, &seen));
    };
    ASSERT_TRUE(reader.Feed(frame));
    EXPECT_EQ(seen.at(kSettingQpackMaxTableCapacity), 0u);
    EXPECT_EQ(seen.at(kSettingH3Datagram), 1u);
    EXPECT_EQ(seen.at(kSettingEnableWebTransport), 1u);
}

TEST(Settings, RepeatedOrCutEntriesAreRefused) {
    Bytes repeated;
    AppendQuicVarInt(repeated, 6);
    AppendQuicVarInt(repeated, 1);
    AppendQuicVarInt(repeated, 6);
    AppendQuicVarInt(repeated, 2);
    EXPECT_FALSE(DecodeSettingsPayload(repeated, nullptr));
    EXPECT_FALSE(DecodeSettingsPayload(Bytes("\x06", 1), nullptr));
    Bytes many;
    for (int i = 0; i < 65; ++i) {
        AppendQuicVarInt(many, 0x21 + i);
        AppendQuicVarInt(many, 0);
    }
    EXPECT_FALSE(DecodeSettingsPayload(many, nullptr));
}

TEST(Settings, WebTransportNeedsConnectProtocolDatagramsAndSessions) {
    Settings s{{kSettingEnableConnectProtocol, 1}, {kSettingH3Datagram, 1}};
    EXPECT_FALSE(SupportsWebTransport(s));
    s[kSettingWebTransportMaxSessions] = 1;
    EXPECT_TRUE(SupportsWebTransport(s));
    s.erase(kSettingH3Datagram);
    EXPECT_FALSE(SupportsWebTransport(s));
    EXPECT_TRUE(SupportsWebTransport(
        {{kSettingEnableConnectProtocol, 1}, {kSettingH3Datagram, 1}, {kSettingWtMaxSessions, 4}}));
}

TEST(FrameReader, FramesSplitByteByByteArriveWholeAndUnknownOnesAreSkipped) {
    const Bytes stream = EncodeFrame(0x21, Bytes(300, 'u')) + EncodeFrame(kFrameHeaders, "hdr") +
                         EncodeFrame(kFrameData, "abcdef") + EncodeFrame(kFrameGoaway, "\x04");
    FrameReader reader;
    std::vector<std::pair<uint64_t, Bytes>> frames;
    Bytes data;
    reader.on_frame = [&](uint64_t t, std::string_view p) { frames.emplace_back(t, Bytes(p)); };
    reader.on_data = [&](std::string_view d) { data += d; };
    for (char c : stream) {
        ASSERT_TRUE(reader.Feed(std::string_view(&c, 1)));
    }
    EXPECT_TRUE(reader.at_frame_boundary());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (std::pair<uint64_t, Bytes>{kFrameHeaders, "hdr"}));
    EXPECT_EQ(frames[1], (std::pair<uint64_t, Bytes>{kFrameGoaway, "\x04"}));
    EXPECT_EQ(data, "abcdef");
}

TEST(FrameReader, CappedFramesThatAnnounceMoreAreRefusedBeforeAnythingIsHeld) {
    Bytes huge;
    AppendQuicVarInt(huge, kFrameHeaders);
    AppendQuicVarInt(huge, kQuicVarIntMax);  // no payload needs to follow
    FrameReader reader;
    EXPECT_FALSE(reader.Feed(huge));
    EXPECT_EQ(reader.error(), FrameReader::Error::kTooLarge);
    EXPECT_FALSE(reader.Feed("more"));
    Bytes settings;
    AppendQuicVarInt(settings, kFrameSettings);
    AppendQuicVarInt(settings, kMaxSettingsPayload + 1);
    FrameReader second;
    EXPECT_FALSE(second.Feed(settings));
}

TEST(FrameReader, AHugeUnknownFrameIsSkippedWithoutBeingHeld) {
    Bytes header;
    AppendQuicVarInt(header, 0x2f);
    AppendQuicVarInt(header, 1 << 20);
    FrameReader reader;
    int frames = 0;
    reader.on_frame = [&](uint64_t, std::string_view) { ++frames; };
    ASSERT_TRUE(reader.Feed(header));
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(reader.Feed(Bytes(1 << 16, 'x')));
    }
    ASSERT_TRUE(reader.Feed(EncodeFrame(kFrameGoaway, "\x00")));
    EXPECT_EQ(frames, 1);
}

TEST(StreamPrefixes, WebTransportStreamsNameTheirSession) {
    EXPECT_EQ(WebTransportUniPrefix(0), Bytes("\x40\x54\x00", 3));
    EXPECT_EQ(WebTransportBidiPrefix(4), Bytes("\x40\x41\x04", 3));
}

TEST(Capsules, CloseAndDrainAreReadAndOthersSkipped) {
    Bytes stream;
    AppendQuicVarInt(stream, 0x1234);  // an unknown capsule
    AppendQuicVarInt(stream, 3);
    stream += "abc";
    AppendQuicVarInt(stream, kCapsuleDrainSession);
    AppendQuicVarInt(stream, 0);
    stream += EncodeCloseSessionCapsule(7, "bye");
    CapsuleReader reader;
    std::vector<Bytes> events;
    reader.on_close = [&](uint32_t code, std::string_view m) {
        events.push_back("close " + std::to_string(code) + " " + Bytes(m));
    };
    reader.on_drain = [&] { events.push_back("drain"); };
    for (char c : stream) {
        ASSERT_TRUE(reader.Feed(std::string_view(&c, 1)));
    }
    EXPECT_EQ(events, (std::vector<Bytes>{"drain", "close 7 bye"}));
}

TEST(Capsules, ACloseShorterThanItsCodeOrOverItsCapIsMalformed) {
    Bytes short_close;
    AppendQuicVarInt(short_close, kCapsuleCloseSession);
    AppendQuicVarInt(short_close, 2);
    short_close += "ab";
    CapsuleReader r1;
    EXPECT_FALSE(r1.Feed(short_close));
    Bytes long_close;
    AppendQuicVarInt(long_close, kCapsuleCloseSession);
    AppendQuicVarInt(long_close, kQuicVarIntMax);
    CapsuleReader r2;
    EXPECT_FALSE(r2.Feed(long_close));
    EXPECT_TRUE(r2.failed());
}

TEST(Capsules, ALongCloseMessageIsCutToItsCap) {
    const Bytes capsule = EncodeCloseSessionCapsule(1, Bytes(5000, 'm'));
    CapsuleReader reader;
    size_t length = 0;
    reader.on_close = [&](uint32_t, std::string_view m) { length = m.size(); };
    ASSERT_TRUE(reader.Feed(capsule));
    EXPECT_EQ(length, kMaxCloseMessage);
}

}  // namespace
}  // namespace quillet::transport::h3
