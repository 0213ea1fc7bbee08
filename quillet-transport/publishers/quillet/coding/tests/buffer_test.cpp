#include "quillet/coding/buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet::coding {
namespace {

BufferReader reader_over(const std::vector<uint8_t>& bytes) {
    return BufferReader{bytes.data(), bytes.size(), 0};
}

std::vector<uint8_t> tuple_bytes(size_t count) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>(count)};
    for (size_t i = 0; i < count; ++i) {
        bytes.push_back(1);
        bytes.push_back('a');
    }
    return bytes;
}

TEST(BufferWriter, StringIsLengthThenBytes) {
    uint8_t out[16] = {};
    BufferWriter w{out, sizeof out, 0};
    ASSERT_TRUE(w.WriteString("abc"));
    EXPECT_EQ(std::vector<uint8_t>(out, out + w.position), (std::vector<uint8_t>{3, 'a', 'b', 'c'}));
    BufferWriter small{out, 3, 0};
    EXPECT_FALSE(small.WriteString("abc"));
}

TEST(BufferWriter, TupleIsCountThenStrings) {
    uint8_t out[16] = {};
    BufferWriter w{out, sizeof out, 0};
    ASSERT_TRUE(w.WriteTuple({"a", "bc"}));
    EXPECT_EQ(std::vector<uint8_t>(out, out + w.position),
              (std::vector<uint8_t>{2, 1, 'a', 2, 'b', 'c'}));
}

TEST(BufferWriter, MessageOfEmptyBodyIsTypeAndZeroLength) {
    uint8_t out[8] = {};
    BufferWriter w{out, sizeof out, 0};
    ASSERT_TRUE(w.WriteMessage(0x2F00, [](BufferWriter&) { return true; }));
    EXPECT_EQ(std::vector<uint8_t>(out, out + w.position), (std::vector<uint8_t>{0xAF, 0, 0, 0}));
}

TEST(BufferWriter, MessageFailsWithoutBodyOrRoomOrWhenTheBodyFails) {
    uint8_t out[8] = {};
    BufferWriter none{out, sizeof out, 0};
    EXPECT_FALSE(none.WriteMessage(4, {}));
    BufferWriter failing{out, sizeof out, 0};
    EXPECT_FALSE(failing.WriteMessage(4, [](BufferWriter&) { return false; }));
    BufferWriter small{out, 3, 0};
    EXPECT_FALSE(small.WriteMessage(4, [](BufferWriter& b) { return b.WriteString("abc"); }));
    BufferWriter no_length{out, 2, 0};
    EXPECT_FALSE(no_length.WriteMessage(4, [](BufferWriter&) { return true; }));
}

TEST(BufferReader, StringLengthPastTheInputIsTruncated) {
    const std::vector<uint8_t> bytes{5, 'a', 'b'};
    BufferReader r = reader_over(bytes);
    int error = 0;
    std::string out;
    EXPECT_FALSE(r.ReadString(&out, &error));
    EXPECT_EQ(error, kTruncated);
}

TEST(BufferReader, HugeLengthNeverWrapsThePosition) {
    // 2^62 - 1 as a length: position + length would wrap a 64-bit size on some inputs.
    const std::vector<uint8_t> bytes{0xFF, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'};
    BufferReader r = reader_over(bytes);
    int error = 0;
    std::string out;
    EXPECT_FALSE(r.ReadString(&out, &error));
    EXPECT_EQ(error, kTruncated);
    BufferReader r2 = reader_over(bytes);
    r2.position = 9;
    EXPECT_FALSE(r2.ReadBytes(~uint64_t{0}, &out, &error));
    EXPECT_EQ(r2.position, 9u);
}

TEST(BufferReader, InvalidUtf8IsRefused) {
    const std::vector<std::vector<uint8_t>> bad{
        {2, 0xC0, 0x80}, {3, 0xED, 0xA0, 0x80}, {4, 0xF4, 0x90, 0x80, 0x80}, {1, 0x80},
        {1, 0xF8}, {2, 0xE2, 0x82}, {2, 0xC3, 0x41}};
    for (const auto& bytes : bad) {
        BufferReader r = reader_over(bytes);
        int error = 0;
        std::string out;
        EXPECT_FALSE(r.ReadString(&out, &error));
        EXPECT_EQ(error, kBadUtf8);
    }
}

TEST(BufferReader, ValidUtf8PassesUnchanged) {
    const std::vector<uint8_t> bytes{9, 'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98};
    BufferReader cut = reader_over(bytes);
    int error = 0;
    std::string out;
    EXPECT_FALSE(cut.ReadString(&out, &error));  // the last sequence is cut by the length
    const std::vector<uint8_t> whole{10, 'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80};
    BufferReader r = reader_over(whole);
    ASSERT_TRUE(r.ReadString(&out, &error));
    EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(BufferReader, TupleOfThirtyTwoIsReadAndThirtyThreeIsMalformed) {
    const auto ok = tuple_bytes(32);
    BufferReader r = reader_over(ok);
    std::vector<std::string> out{"stale"};
    ASSERT_TRUE(r.ReadTuple(&out));
    EXPECT_EQ(out.size(), 32u);
    const auto over = tuple_bytes(33);
    BufferReader r2 = reader_over(over);
    int error = 0;
    EXPECT_FALSE(r2.ReadTuple(&out, &error));
    EXPECT_EQ(error, kMalformed);
    EXPECT_EQ(r2.position, 1u);  // no string was read
    EXPECT_TRUE(out.empty());
}

TEST(BufferReader, MessageHeaderNeedsBothLengthBytes) {
    const std::vector<uint8_t> cut{0x0A, 0x00};
    BufferReader r = reader_over(cut);
    int error = 0;
    uint64_t type = 0;
    uint16_t length = 0;
    EXPECT_FALSE(r.ReadMessageHeader(&type, &length, &error));
    EXPECT_EQ(error, kTruncated);
    const std::vector<uint8_t> whole{0x0A, 0x01, 0x02};
    BufferReader r2 = reader_over(whole);
    ASSERT_TRUE(r2.ReadMessageHeader(&type, &length));
    EXPECT_EQ(type, 10u);
    EXPECT_EQ(length, 0x0102);
    const std::vector<uint8_t> reserved{0xFC, 0, 0};
    BufferReader r3 = reader_over(reserved);
    EXPECT_FALSE(r3.ReadMessageHeader(&type, &length, &error));
    EXPECT_EQ(error, kMalformed);
}

}  // namespace
}  // namespace quillet::coding
