#include <gtest/gtest.h>

#include <vector>

#include "webrtc/wire/byte_reader.h"
#include "webrtc/wire/byte_writer.h"
#include "webrtc/wire/datagram_kind.h"
#include "webrtc/wire/socket_address.h"

namespace tandra::webrtc {
namespace wire_test {
namespace {

TEST(ByteReader, ReadsBigEndianFieldsAndRefusesToReadPastTheEnd) {
    const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.u16(), 0x0102);
    EXPECT_EQ(reader.u24(), 0x030405u);
    EXPECT_EQ(reader.u32(), std::nullopt);  // only two bytes left
    EXPECT_EQ(reader.position(), 5u);
    EXPECT_EQ(reader.take(3), std::nullopt);
    const auto rest = reader.take(2);
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ((*rest)[0], 0x06);
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(reader.u8(), std::nullopt);
}

TEST(ByteWriter, WritesWhatTheReaderReads) {
    std::vector<uint8_t> out;
    put_u8(out, 0xAB);
    put_u16(out, 0x0000);
    put_u24(out, 0x123456);
    put_u32(out, 0xDEADBEEF);
    put_u64(out, 0x0102030405060708ull);
    store_u16(out, 1, 0xCAFE);
    ByteReader reader(out);
    EXPECT_EQ(reader.u8(), 0xAB);
    EXPECT_EQ(reader.u16(), 0xCAFE);
    EXPECT_EQ(reader.u24(), 0x123456u);
    EXPECT_EQ(reader.u32(), 0xDEADBEEFu);
    EXPECT_EQ(reader.u64(), 0x0102030405060708ull);
    EXPECT_TRUE(reader.at_end());
}

TEST(SocketAddress, PrintsBothFamilies) {
    EXPECT_EQ(SocketAddress::ipv4({192, 0, 2, 1}, 32853).to_text(), "192.0.2.1:32853");
    EXPECT_EQ(SocketAddress::ipv6({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 443)
                  .to_text(),
              "[2001:db8::1]:443");
}

TEST(DatagramKind, FirstBytesTellTheLayers) {
    struct Case {
        std::vector<uint8_t> bytes;
        DatagramKind kind;
    };
    const auto sized = [](std::vector<uint8_t> start, size_t size) {
        start.resize(size, 0);
        return start;
    };
    const std::vector<Case> cases = {
        {{}, DatagramKind::unknown},
        {sized({0x00, 0x01}, 20), DatagramKind::stun},
        {sized({0x01, 0x01}, 19), DatagramKind::unknown},  // shorter than a STUN header
        {sized({22, 0xFE, 0xFD}, 13), DatagramKind::dtls},
        {sized({23}, 12), DatagramKind::unknown},
        {sized({0x80, 96}, 12), DatagramKind::rtp},
        {sized({0x80, 0xE0}, 12), DatagramKind::rtp},  // payload type 96 with the marker
        {sized({0x80, 200}, 4), DatagramKind::rtcp},
        {sized({0x8F, 205}, 4), DatagramKind::rtcp},
        {sized({0x80, 96}, 11), DatagramKind::unknown},
        {sized({0x80}, 3), DatagramKind::unknown},
        {sized({0x40}, 40), DatagramKind::unknown},  // TURN channel data: not used
        {sized({0xC0}, 40), DatagramKind::unknown},
        {sized({10}, 40), DatagramKind::unknown},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(datagram_kind(cases[i].bytes), cases[i].kind) << "case " << i;
    }
}

}  // namespace
}  // namespace wire_test
}  // namespace tandra::webrtc
