#include <gtest/gtest.h>

#include "quillet/lib/h264_units.h"

namespace tandra::quillet {
namespace {

Bytes units(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::vector<Bytes> split(const Bytes& stream) {
    std::vector<Bytes> out;
    for (auto unit : split_annexb(stream)) {
        out.emplace_back(unit.begin(), unit.end());
    }
    return out;
}

TEST(H264UnitsTest, ThreeAndFourByteStartCodesGiveTheSameUnit) {
    EXPECT_EQ(split({0, 0, 1, 0x65, 1}), std::vector<Bytes>({{0x65, 1}}));
    EXPECT_EQ(split({0, 0, 0, 1, 0x65, 1}), std::vector<Bytes>({{0x65, 1}}));
}

TEST(H264UnitsTest, BytesBeforeTheFirstStartCodeAndEmptyUnitsAreDropped) {
    EXPECT_EQ(split({9, 9, 0, 0, 1, 0x41, 0, 0, 1, 0, 0, 1, 0x65}),
              std::vector<Bytes>({{0x41}, {0x65}}));
    EXPECT_TRUE(split({1, 2, 3, 4}).empty());
    EXPECT_TRUE(split({0, 0}).empty());
}

TEST(H264UnitsTest, LengthPrefixedFormLeavesOutSeiAndDelimiters) {
    const Bytes au = units({{0x09, 0xF0}, {0x06, 1}, {0x67, 1, 2}, {0x68, 3}, {0x65, 4, 5}});
    EXPECT_EQ(annexb_to_length_prefixed(au),
              Bytes({0, 0, 0, 3, 0x67, 1, 2, 0, 0, 0, 2, 0x68, 3, 0, 0, 0, 3, 0x65, 4, 5}));
    EXPECT_TRUE(is_idr_access_unit(au));
    EXPECT_FALSE(is_idr_access_unit(units({{0x41, 1}})));
}

TEST(H264UnitsTest, TheLastParameterSetsWinAndBothAreNeeded) {
    const auto sets = find_parameter_sets(units({{0x67, 1}, {0x67, 2}, {0x68, 3}}));
    ASSERT_TRUE(sets.has_value());
    EXPECT_EQ(sets->first, Bytes({0x67, 2}));
    EXPECT_EQ(sets->second, Bytes({0x68, 3}));
    EXPECT_FALSE(find_parameter_sets(units({{0x67, 1}})).has_value());
}

TEST(H264UnitsTest, AHighProfileRecordCarriesItsChromaFields) {
    // profile 100, constraints 0, level 31, then ue(0) sps id, ue(1) chroma 1, ue(0), ue(0).
    const Bytes sps = {0x67, 100, 0, 31, 0b1010'1100};
    const Bytes pps = {0x68, 0xEE};
    const auto record = avc_decoder_config(sps, pps);
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->size(), 15 + sps.size() + pps.size());
    EXPECT_EQ(Bytes(record->begin(), record->begin() + 8),
              Bytes({1, 100, 0, 31, 0xFF, 0xE1, 0, 5}));
    EXPECT_EQ(Bytes(record->end() - 4, record->end()), Bytes({0xFD, 0xF8, 0xF8, 0}));
}

TEST(H264UnitsTest, BaselineAndOneByteSpsRecords) {
    const Bytes pps = {0x68, 0xEE};
    EXPECT_EQ(avc_decoder_config(Bytes{0x67, 66, 0, 30, 0xFF}, pps)->size(), 11u + 5 + 2);
    EXPECT_EQ(*avc_decoder_config(Bytes{0x67}, pps),
              Bytes({1, 0x64, 0, 0x1F, 0xFF, 0xE1, 0, 1, 0x67, 1, 0, 2, 0x68, 0xEE}));
}

TEST(H264UnitsTest, EmulationPreventionIsRemovedBeforeParsing) {
    // The payload 100 0 31 00 00 03 01 reads as 100 0 31 00 00 01: the id and chroma fields
    // start with 23 zero bits.
    const auto escaped = avc_decoder_config(Bytes{0x67, 100, 0, 31, 0, 0, 3, 1}, Bytes{0x68});
    const auto plain = avc_decoder_config(Bytes{0x67, 100, 0, 31, 0, 0, 1}, Bytes{0x68});
    ASSERT_TRUE(escaped && plain);
    EXPECT_EQ(Bytes(escaped->end() - 4, escaped->end()), Bytes(plain->end() - 4, plain->end()));
}

TEST(H264UnitsTest, AParameterSetLongerThanItsLengthFieldIsRefused) {
    Bytes big(65536, 0x11);
    big[0] = 0x67;
    EXPECT_FALSE(avc_decoder_config(big, Bytes{0x68}).has_value());
    EXPECT_FALSE(avc_decoder_config(Bytes{0x67, 66, 0, 30}, big).has_value());
    big.resize(65535);
    EXPECT_TRUE(avc_decoder_config(big, Bytes{0x68}).has_value());
}

}  // namespace
}  // namespace tandra::quillet
