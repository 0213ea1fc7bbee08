#include "quillet/coding/varint.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillet::coding {
namespace {

struct Case {
    uint64_t value;
    std::vector<uint8_t> bytes;
};

const Case kCases[] = {
    {0, {0x00}},
    {24, {0x18}},
    {127, {0x7F}},
    {128, {0x80, 0x80}},
    {300, {0x81, 0x2C}},
    {12032, {0xAF, 0x00}},
    {16383, {0xBF, 0xFF}},
    {16384, {0xC0, 0x40, 0x00}},
    {0x200000, {0xE0, 0x20, 0x00, 0x00}},
    {0x800000000, {0xF8, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {0x40000000000, {0xFE, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x100000000000000, {0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {kVarIntLimit, {0xFF, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
};

TEST(VarInt, EncodesEveryFormByteForByte) {
    for (const Case& c : kCases) {
        uint8_t out[16] = {};
        int error = -1;
        const size_t n = EncodeVarInt(c.value, out, sizeof out, &error);
        ASSERT_EQ(n, c.bytes.size()) << c.value;
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << c.value;
        EXPECT_EQ(VarIntSize(c.value), c.bytes.size());
    }
}

TEST(VarInt, DecodesEveryFormBack) {
    for (const Case& c : kCases) {
        uint64_t value = 0;
        EXPECT_EQ(DecodeVarInt(c.bytes.data(), c.bytes.size(), &value), c.bytes.size());
        EXPECT_EQ(value, c.value);
    }
}

TEST(VarInt, TwoToTheSixtySecondFailsAsTooLargeAndWritesNothing) {
    uint8_t out[16] = {0xAA};
    int error = 0;
    EXPECT_EQ(EncodeVarInt(kVarIntLimit + 1, out, sizeof out, &error), 0u);
    EXPECT_EQ(error, kTooLarge);
    EXPECT_EQ(out[0], 0xAA);
}

TEST(VarInt, OneByteTooSmallFailsAsTruncatedAndWritesNothing) {
    for (const Case& c : kCases) {
        std::vector<uint8_t> out(c.bytes.size() - 1, 0xAA);
        int error = 0;
        EXPECT_EQ(EncodeVarInt(c.value, out.data(), out.size(), &error), 0u);
        EXPECT_EQ(error, kTruncated);
        EXPECT_EQ(out, std::vector<uint8_t>(c.bytes.size() - 1, 0xAA));
    }
}

TEST(VarInt, ReservedFormsAreMalformed) {
    const uint8_t fc[] = {0xFC, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t fd[] = {0xFD, 0, 0, 0, 0, 0, 0, 0, 0};
    int error = 0;
    uint64_t value = 0;
    EXPECT_EQ(DecodeVarInt(fc, sizeof fc, &value, &error), 0u);
    EXPECT_EQ(error, kMalformed);
    error = 0;
    EXPECT_EQ(DecodeVarInt(fd, sizeof fd, &value, &error), 0u);
    EXPECT_EQ(error, kMalformed);
}

TEST(VarInt, CutFormIsTruncatedAndNonShortestFormIsAccepted) {
    const uint8_t cut[] = {0x81};
    int error = 0;
    uint64_t value = 99;
    EXPECT_EQ(DecodeVarInt(cut, 1, &value, &error), 0u);
    EXPECT_EQ(error, kTruncated);
    EXPECT_EQ(value, 99u);
    const uint8_t long_five[] = {0x80, 0x05};
    EXPECT_EQ(DecodeVarInt(long_five, 2, &value), 2u);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(DecodeVarInt(long_five, 0, &value, &error), 0u);
    EXPECT_EQ(error, kTruncated);
}

TEST(VarInt, NineByteFormIsReadWhole) {
    const uint8_t all[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint64_t value = 0;
    EXPECT_EQ(DecodeVarInt(all, sizeof all, &value), 9u);
    EXPECT_EQ(value, ~uint64_t{0});
}

}  // namespace
}  // namespace quillet::coding
