#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clock/supervisor/encoder_failure.h"

namespace tandra {
namespace {

ListedCard listed(std::string name, uint32_t vendor, std::optional<std::string> pci,
                  std::string driver, std::optional<std::string> key) {
    ListedCard card;
    card.id.name = std::move(name);
    card.id.vendor = vendor;
    card.id.pci = std::move(pci);
    card.driver_version = std::move(driver);
    card.device_key = std::move(key);
    return card;
}

TEST(EncoderFailure, TheFailureIsRememberedAgainstItsCardAndAutomaticChoosesAgain) {
    const std::vector<ListedCard> cards = {
        listed("Radeon 780M", 0x1002, "05:00.0", " 23.40 ", "pci:05:00.0"),
        listed("GeForce RTX 4070", 0x10de, "01:00.0", "550.54\n", "pci:01:00.0")};
    struct Case {
        EncoderFailure failure;
        RememberedEncoderFailure remembered;
    };
    gpu::AdapterId named_card;
    named_card.name = "GeForce RTX 4070";
    named_card.pci = "01:00.0";
    gpu::AdapterId gone;
    gone.name = "Old card";
    gone.pci = "09:00.0";
    const Case cases[] = {
        {{"h264_nvenc", "no packets", std::nullopt},
         {"h264_nvenc", "GeForce RTX 4070", "550.54", "no packets", "pci:01:00.0", 1000}},
        {{"h264_vaapi", "timeout", std::nullopt},
         {"h264_vaapi", "Radeon 780M", "23.40", "timeout", "pci:05:00.0", 1000}},
        {{"h264_vaapi", "named", named_card},
         {"h264_vaapi", "GeForce RTX 4070", "550.54", "named", "pci:01:00.0", 1000}},
        // No card matches: still remembered, with what is known. AMD's and Intel's Windows
        // encoders are no card's own encoder here.
        {{"h264_qsv", "x", std::nullopt}, {"h264_qsv", "", "", "x", std::nullopt, 1000}},
        {{"h264_amf", "x", std::nullopt}, {"h264_amf", "", "", "x", std::nullopt, 1000}},
        {{"h264_nvenc", "x", gone}, {"h264_nvenc", "Old card", "", "x", std::nullopt, 1000}},
        {{"hevc_nvenc", "x", std::nullopt}, {"hevc_nvenc", "", "", "x", std::nullopt, 1000}},
    };
    for (const Case& c : cases) {
        std::vector<RememberedEncoderFailure> remembered;
        int refreshed = 0;
        record_encoder_failure(
            c.failure, {[&] { return cards; },
                        [&](RememberedEncoderFailure e) { remembered.push_back(std::move(e)); },
                        [&] { ++refreshed; }, [] { return int64_t{1000}; }});
        ASSERT_EQ(remembered.size(), 1u) << c.failure.encoder;
        EXPECT_EQ(remembered[0], c.remembered) << c.failure.encoder << " " << c.failure.detail;
        EXPECT_EQ(refreshed, 1);
    }
}

TEST(EncoderFailure, AClockBefore1970IsZero) {
    std::optional<RememberedEncoderFailure> kept;
    record_encoder_failure({"h264_nvenc", "d", std::nullopt},
                           {[] { return std::vector<ListedCard>{}; },
                            [&](RememberedEncoderFailure e) { kept = std::move(e); }, [] {},
                            [] { return int64_t{-5}; }});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->at_s, 0);
}

}  // namespace
}  // namespace tandra
