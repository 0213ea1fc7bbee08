#include "output/encoder_choice/h264_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_cards.h"
#include "output/encoder_choice/encoder_candidates.h"

namespace tandra::output {
namespace {

using testing::FakeCards;

class Probe : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1); }
    void TearDown() override {
        ::unsetenv("TANDRA_X264");
        set_skipped_hardware_encoders({});
    }
};

// Where each named encoder's text begins in `why`, in order; fails the test when one is missing.
void expect_in_order(const std::string& why, const std::vector<std::string>& encoders) {
    size_t at = 0;
    for (const std::string& name : encoders) {
        const size_t found = why.find(name + ": ", at);
        ASSERT_NE(found, std::string::npos) << name << " in " << why;
        at = found + name.size();
    }
}

TEST_F(Probe, SoftwareOnlyProbesTheX264Program) {
    FakeCards machine({testing::rtx}, testing::no_cuda(), gpu::EncodeSoftware{});
    Result<std::string> found = probe_h264_encoders(1280, 720, 30, 1, false);
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(*found, "x264");
    Result<std::string> odd = probe_h264_encoders(1281, 720, 30, 1, true);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, "x264: x264 needs an even size, not 1281x720");
}

// This machine has no card: Automatic's hardware encoders fail, each with its reason, and the
// software encoder opens.
TEST_F(Probe, AutomaticEndsWithTheSoftwareEncoder) {
    FakeCards machine({}, testing::no_cuda());
    Result<std::string> found = probe_h264_encoders(640, 360, 30, 1, false);
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_TRUE(*found == "x264" || *found == "h264_nvenc" || *found == "h264_vaapi" ||
                *found == "h264_qsv")
        << *found;
    Result<std::string> odd = probe_h264_encoders(641, 360, 30, 1, false);
    ASSERT_FALSE(odd);
    expect_in_order(odd.error().message,
                    {"h264_nvenc", "h264_vaapi", "h264_amf", "h264_qsv", "x264"});
    EXPECT_NE(odd.error().message.find("h264_amf: not in this FFmpeg; "), std::string::npos)
        << odd.error().message;
    EXPECT_TRUE(odd.error().message.ends_with("; x264: x264 needs an even size, not 641x360"))
        << odd.error().message;
}

TEST_F(Probe, TheSkipListLeavesEncodersOut) {
    FakeCards machine({}, testing::no_cuda());
    set_skipped_hardware_encoders({"h264_nvenc", "h264_vaapi", "h264_amf", "h264_qsv"});
    Result<std::string> odd = probe_h264_encoders(641, 360, 30, 1, false);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, "x264: x264 needs an even size, not 641x360");
}

TEST_F(Probe, TheHardwareProbeOfSoftwareOnlyTriesAutomaticsHardware) {
    FakeCards machine({}, testing::no_cuda(), gpu::EncodeSoftware{});
    set_skipped_hardware_encoders({"h264_nvenc"});  // not applied here
    Result<std::string> found = probe_hardware_h264_encoder(1280, 720, 30, 1);
    if (found) {
        EXPECT_TRUE(*found == "h264_nvenc" || *found == "h264_vaapi" || *found == "h264_qsv")
            << *found;
        return;
    }
    const std::string& why = found.error().message;
    EXPECT_TRUE(why.starts_with("no hardware H.264 encoder opened (h264_nvenc: ")) << why;
    EXPECT_TRUE(why.ends_with(")")) << why;
    expect_in_order(why, {"h264_nvenc", "h264_vaapi", "h264_amf", "h264_qsv"});
    EXPECT_EQ(why.find("x264"), std::string::npos) << why;
}

TEST_F(Probe, TheHardwareProbeTriesAChosenCardFirst) {
    FakeCards machine({testing::rtx}, testing::no_cuda(), testing::rtx);
    Result<std::string> found = probe_hardware_h264_encoder(1280, 720, 30, 1);
    ASSERT_FALSE(found) << "the card's NVIDIA encoder can't be bound without CUDA";
    EXPECT_TRUE(found.error().message.starts_with(
        "no hardware H.264 encoder opened (h264_nvenc: libcuda.so.1 isn't installed; "
        "h264_nvenc: "))
        << found.error().message;
}

}  // namespace
}  // namespace tandra::output
