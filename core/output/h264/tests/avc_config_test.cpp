#include "output/h264/avc_config.h"

#include <gtest/gtest.h>

#include "output/h264/nal_units.h"

namespace tandra::output::h264 {
namespace {

// High profile, level 3.1: sps id 0, 4:2:0, 8-bit luma and chroma.
const Bytes high_sps = {0x67, 100, 0, 31, 0xAC};
const Bytes pps = {0x68, 0xee, 0x3c, 0x80};

Bytes tail(const Bytes& record, size_t count) {
    return {record.end() - static_cast<std::ptrdiff_t>(count), record.end()};
}

Bytes annex_b(const Bytes& sps, const Bytes& p) {
    Bytes out = {0, 0, 0, 1};
    out.insert(out.end(), sps.begin(), sps.end());
    out.insert(out.end(), {0, 0, 1});
    out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(AvcDecoderConfig, HighProfileGetsTheExtension) {
    const auto record = avc_decoder_config(high_sps, pps);
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->size(), 15 + high_sps.size() + pps.size());
    EXPECT_EQ((Bytes{record->begin(), record->begin() + 8}),
              (Bytes{1, 100, 0, 31, 0xFF, 0xE1, 0, 5}));
    EXPECT_EQ(tail(*record, 4), (Bytes{0xFD, 0xF8, 0xF8, 0}));
}

TEST(AvcDecoderConfig, BaselineHasNoExtension) {
    const Bytes baseline = {0x67, 66, 0xC0, 30, 0xAC};
    const auto record = avc_decoder_config(baseline, pps);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->size(), 11 + baseline.size() + pps.size());
    EXPECT_EQ(tail(*record, 4), pps);
}

TEST(AvcDecoderConfig, AOneByteSpsGetsTheDefaultProfileAndLevel) {
    const auto record = avc_decoder_config(Bytes{0x67}, Bytes{0x68, 1});
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, (Bytes{1, 0x64, 0, 0x1F, 0xFF, 0xE1, 0, 1, 0x67, 1, 0, 2, 0x68, 1}));
}

TEST(AvcDecoderConfig, EmulationPreventionBytesAreDroppedBeforeReading) {
    // Without the 03 dropped, byte 3 of the payload would be 03 and read otherwise.
    const auto record = avc_decoder_config(Bytes{0x67, 100, 0, 0, 3, 0xAC}, pps);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(tail(*record, 4), (Bytes{0xFD, 0xF8, 0xF8, 0}));
}

TEST(AvcDecoderConfig, FourFourFourWithItsColourPlaneFlag) {
    const auto record = avc_decoder_config(Bytes{0x67, 244, 0, 40, 0x90, 0xE0}, pps);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(tail(*record, 4), (Bytes{0xFF, 0xFA, 0xF8, 0}));
}

TEST(AvcDecoderConfig, ASetTooLongForItsLengthIsRefusedNotCut) {
    Bytes long_sps(65536, 0x11);
    long_sps[0] = 0x67;
    EXPECT_FALSE(avc_decoder_config(long_sps, pps).has_value());
    Bytes long_pps(65536, 0x22);
    long_pps[0] = 0x68;
    EXPECT_FALSE(avc_decoder_config(high_sps, long_pps).has_value());
    long_sps.resize(65535);
    const auto record = avc_decoder_config(long_sps, pps);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)[6], 0xFF);
    EXPECT_EQ((*record)[7], 0xFF);
}

TEST(AvcConfigRecord, ARecordAlreadyComesBackUnchanged) {
    const Bytes record = {1, 100, 0, 31, 0xFF, 0xE1, 0};
    EXPECT_EQ(avc_config_record(record).value(), record);
    EXPECT_FALSE(avc_config_record(Bytes{1, 100, 0, 31, 0xFF, 0xE1}).has_value());
}

TEST(AvcConfigRecord, BuiltFromAnnexBWithTheHighProfileExtension) {
    const auto record = avc_config_record(annex_b(high_sps, pps));
    ASSERT_TRUE(record.has_value()) << record.error().message;
    EXPECT_EQ(*record, avc_decoder_config(high_sps, pps).value());
    EXPECT_EQ(tail(*record, 4), (Bytes{0xFD, 0xF8, 0xF8, 0}));
}

TEST(AvcConfigRecord, MissingOrBadSetsAreRefused) {
    EXPECT_FALSE(avc_config_record(annex_b(high_sps, Bytes{0x65, 1})).has_value());
    EXPECT_FALSE(avc_config_record(annex_b(Bytes{0x67, 100, 0}, pps)).has_value());
    // chroma_format_idc 4
    EXPECT_FALSE(avc_config_record(annex_b(Bytes{0x67, 100, 0, 31, 0x94}, pps)).has_value());
    // the bit depths run past the end
    EXPECT_FALSE(avc_config_record(annex_b(Bytes{0x67, 100, 0, 31, 0xA0}, pps)).has_value());
    // 32 leading zeros
    EXPECT_FALSE(avc_config_record(
                     annex_b(Bytes{0x67, 100, 0, 31, 0x80, 0, 0, 3, 0, 0, 3, 0, 0, 3, 0x80}, pps))
                     .has_value());
    Bytes long_sps(65536, 0x11);
    long_sps[0] = 0x67;
    long_sps[1] = 66;
    EXPECT_FALSE(avc_config_record(annex_b(long_sps, pps)).has_value());
}

TEST(AvcConfigRecord, BaselineFromAnnexBHasNoExtension) {
    const Bytes baseline = {0x67, 66, 0xC0, 30};
    const auto record = avc_config_record(annex_b(baseline, pps));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->size(), 11 + baseline.size() + pps.size());
}

}  // namespace
}  // namespace tandra::output::h264
