#include <gtest/gtest.h>

#include <vector>

#include "webrtc/wire/byte_reader.h"
#include "webrtc/wire/byte_writer.h"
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

}  // namespace
}  // namespace wire_test
}  // namespace tandra::webrtc
