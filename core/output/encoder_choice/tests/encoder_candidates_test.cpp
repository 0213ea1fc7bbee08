#include "output/encoder_choice/encoder_candidates.h"

#include <gtest/gtest.h>

#include "fake_cards.h"
#include "gpu/cards/notices.h"

namespace tandra::output {
namespace {

using testing::FakeCards;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

std::vector<std::string> names(const std::vector<EncoderCandidate>& list) {
    std::vector<std::string> out;
    for (const EncoderCandidate& candidate : list) {
        out.push_back(candidate.encoder + (candidate.card ? " on " + candidate.card->name : ""));
    }
    return out;
}

const std::vector<std::string> default_names{"h264_nvenc", "h264_vaapi", "h264_amf", "h264_qsv",
                                             "x264"};

class SkipListReset : public ::testing::Test {
  protected:
    void SetUp() override { set_skipped_hardware_encoders({}); }
    void TearDown() override { set_skipped_hardware_encoders({}); }
};

TEST(EncoderNames, TheDefaultOrderEndsWithTheSoftwareEncoder) {
    EXPECT_EQ(default_h264_encoders(), default_names);
    EXPECT_TRUE(is_x264_name("x264"));
    EXPECT_TRUE(is_x264_name("libx264"));
    for (const char* other : {"X264", "x264 ", "h264_nvenc", "", "libx265"}) {
        EXPECT_FALSE(is_x264_name(other)) << other;
    }
}

TEST(EncoderCandidates, EachChoiceGivesItsOrder) {
    struct Case {
        const char* what;
        std::vector<gpu::AdapterId> cards;
        gpu::CudaInventory cuda;
        gpu::EncodeCard choice;
        std::vector<std::string> expected;
    };
    std::vector<std::string> on_rtx{"h264_nvenc on NVIDIA GeForce RTX 3090"};
    on_rtx.insert(on_rtx.end(), default_names.begin(), default_names.end());
    std::vector<std::string> on_radeon{"h264_vaapi on AMD Radeon RX 6800"};
    on_radeon.insert(on_radeon.end(), default_names.begin(), default_names.end());
    std::vector<std::string> on_arc{"h264_vaapi on Intel Arc A770"};
    on_arc.insert(on_arc.end(), default_names.begin(), default_names.end());
    const Case cases[] = {
        {"software only", {testing::rtx}, testing::cuda_at("01:00.0", 0), gpu::EncodeSoftware{},
         {"x264"}},
        {"automatic", {testing::rtx}, testing::cuda_at("01:00.0", 0), gpu::EncodeAutomatic{},
         default_names},
        {"an NVIDIA card", {testing::rtx}, testing::cuda_at("01:00.0", 0), testing::rtx, on_rtx},
        {"an AMD card", {testing::rtx, testing::radeon}, testing::no_cuda(), testing::radeon,
         on_radeon},
        {"an Intel card", {testing::arc}, testing::no_cuda(), testing::arc, on_arc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCards machine(c.cards, c.cuda, c.choice);
        CaptureStderr();
        EXPECT_EQ(names(encoder_candidates(c.choice)), c.expected);
        EXPECT_EQ(GetCapturedStderr(), "");
    }
}

TEST(EncoderCandidates, ACardIsBoundByItsCudaDeviceOrItsRenderNode) {
    {
        FakeCards machine({testing::rtx}, testing::cuda_at("01:00.0", 3), testing::rtx);
        const std::vector<EncoderCandidate> list = encoder_candidates(testing::rtx);
        ASSERT_TRUE(list.at(0).card);
        const EncodeCard& card = *list[0].card;
        EXPECT_EQ(card.encoder, "h264_nvenc");
        EXPECT_EQ(card.cuda_device, 3);
        EXPECT_EQ(card.cuda_reason, std::nullopt);
        EXPECT_EQ(card.pci, "01:00.0");
        EXPECT_EQ(card.render_node, "/dev/dri/by-path/pci-0000:01:00.0-render");
        EXPECT_EQ(card_label(card),
                  "on NVIDIA GeForce RTX 3090 (PCI 01:00.0, CUDA device 3, NVENC through CUDA)");
    }
    {
        FakeCards machine({testing::radeon}, testing::no_cuda(), testing::radeon);
        const std::vector<EncoderCandidate> list = encoder_candidates(testing::radeon);
        ASSERT_TRUE(list.at(0).card);
        EXPECT_EQ(list[0].card->encoder, "h264_vaapi");
        EXPECT_EQ(list[0].card->cuda_reason, std::nullopt);
        EXPECT_EQ(card_label(*list[0].card),
                  "on AMD Radeon RX 6800 (PCI 03:00.0, render node "
                  "/dev/dri/by-path/pci-0000:03:00.0-render)");
    }
}

TEST(EncoderCandidates, ACardWithoutAnEncoderIsReportedOnceAsANotice) {
    FakeCards machine({testing::apple}, testing::no_cuda(), testing::apple);
    (void)gpu::take_notices();
    for (int twice = 0; twice < 2; ++twice) {
        CaptureStderr();
        EXPECT_EQ(names(encoder_candidates(testing::apple)), default_names);
        EXPECT_EQ(GetCapturedStderr(),
                  "[tandra-record] the card chosen to encode on, Apple M2 (PCI 05:00.0), can't be "
                  "used (Studio has no hardware encoder for Apple M2 on this system); encoding as "
                  "Automatic\n");
    }
    EXPECT_EQ(gpu::take_notices(),
              std::vector<std::string>{
                  "The graphics card chosen to encode on, Apple M2 (PCI 05:00.0), can't be used "
                  "(Studio has no hardware encoder for Apple M2 on this system), so Studio encodes "
                  "as Automatic for now. Your choice is kept."});
    // The notice's key is the card's: another failure of it is no new notice.
    report_card_failure(testing::apple, "another reason");
    EXPECT_TRUE(gpu::take_notices().empty());
}

TEST(EncoderCandidates, ACardThatIsGoneIsReportedAndTheDefaultOrderTried) {
    FakeCards machine({testing::rtx}, testing::cuda_at("01:00.0", 0), testing::arc);
    CaptureStderr();
    EXPECT_EQ(names(encoder_candidates(testing::arc)), default_names);
    EXPECT_EQ(GetCapturedStderr(),
              "[tandra-record] the card chosen to encode on, Intel Arc A770 (PCI 04:00.0), can't "
              "be used (Windows lists no adapter for Intel Arc A770 (PCI 04:00.0)); encoding as "
              "Automatic\n");
}

TEST(EncoderCandidates, AutomaticsCardFailingIsOnlyLogged) {
    FakeCards machine({testing::rtx}, testing::cuda_at("01:00.0", 0), gpu::EncodeAutomatic{});
    (void)gpu::take_notices();
    CaptureStderr();
    report_card_failure(testing::rtx, "h264_nvenc wouldn't open there: no memory");
    EXPECT_EQ(GetCapturedStderr(),
              "[tandra-record] Automatic's card to encode on, NVIDIA GeForce RTX 3090 (PCI "
              "01:00.0), can't be used (h264_nvenc wouldn't open there: no memory); trying the "
              "rest of Automatic's order\n");
    EXPECT_TRUE(gpu::take_notices().empty());
}

TEST(EncodeCardFor, OnlyTheChosenCardsOwnEncoderGetsIt) {
    {
        FakeCards machine({testing::rtx}, testing::cuda_at("01:00.0", 0), testing::rtx);
        const std::optional<EncodeCard> card = encode_card_for("h264_nvenc");
        ASSERT_TRUE(card);
        EXPECT_EQ(card->name, testing::rtx.name);
        CaptureStderr();
        EXPECT_EQ(encode_card_for("h264_qsv"), std::nullopt);
        EXPECT_EQ(encode_card_for("h264_vaapi"), std::nullopt);
        EXPECT_EQ(encode_card_for("h264_nvenc "), std::nullopt);
        EXPECT_EQ(GetCapturedStderr(), "");
    }
    {
        FakeCards machine({testing::radeon}, testing::no_cuda(), testing::radeon);
        ASSERT_TRUE(encode_card_for("h264_vaapi"));
        EXPECT_EQ(encode_card_for("h264_amf"), std::nullopt);
    }
    for (gpu::EncodeCard choice : {gpu::EncodeCard{gpu::EncodeAutomatic{}},
                                   gpu::EncodeCard{gpu::EncodeSoftware{}}}) {
        FakeCards machine({testing::rtx}, testing::cuda_at("01:00.0", 0), choice);
        EXPECT_EQ(encode_card_for("h264_nvenc"), std::nullopt);
    }
}

TEST_F(SkipListReset, AutomaticLeavesOutTheSkippedEncodersAndNamesTheFirst) {
    FakeCards machine({testing::rtx}, testing::cuda_at("01:00.0", 0));
    AutomaticCandidates plain = automatic_candidates(gpu::EncodeAutomatic{});
    EXPECT_EQ(names(plain.candidates), default_names);
    EXPECT_EQ(plain.left_out, std::nullopt);

    set_skipped_hardware_encoders({"h264_qsv", "h264_nvenc"});
    AutomaticCandidates skipped = automatic_candidates(gpu::EncodeAutomatic{});
    EXPECT_EQ(names(skipped.candidates),
              (std::vector<std::string>{"h264_vaapi", "h264_amf", "x264"}));
    EXPECT_EQ(skipped.left_out, "h264_nvenc");
}

TEST_F(SkipListReset, AChosenCardOrSoftwareIgnoresTheSkipList) {
    FakeCards machine({testing::rtx}, testing::cuda_at("01:00.0", 0), testing::rtx);
    set_skipped_hardware_encoders({"h264_nvenc"});
    AutomaticCandidates chosen = automatic_candidates(testing::rtx);
    ASSERT_EQ(chosen.candidates.size(), 6u);
    EXPECT_EQ(chosen.candidates[0].encoder, "h264_nvenc");
    EXPECT_EQ(chosen.candidates[1].encoder, "h264_nvenc");
    EXPECT_EQ(chosen.left_out, std::nullopt);
    AutomaticCandidates software = automatic_candidates(gpu::EncodeSoftware{});
    EXPECT_EQ(names(software.candidates), std::vector<std::string>{"x264"});
    EXPECT_EQ(software.left_out, std::nullopt);
}

TEST(EncodeCard, TheListingOffersNvidiasCardOnlyWithoutCuda) {
    {
        FakeCards machine({testing::radeon, testing::rtx}, testing::no_cuda());
        const std::optional<EncodeCard> offered = encode_card();
        ASSERT_TRUE(offered);
        EXPECT_EQ(offered->name, testing::rtx.name);
        EXPECT_EQ(offered->cuda_reason, "libcuda.so.1 isn't installed");
        EXPECT_EQ(card_label(*offered),
                  "on NVIDIA GeForce RTX 3090 (PCI 01:00.0, no NVENC without CUDA, as "
                  "libcuda.so.1 isn't installed)");
    }
    {
        FakeCards machine({testing::rtx}, testing::cuda_at("01:00.0", 0));
        EXPECT_EQ(encode_card(), std::nullopt);
    }
}

TEST(EncodeCard, LabelsCarryOnlyTheDetailsThatApply) {
    EncodeCard bare;
    bare.name = "Some card";
    bare.encoder = "h264_vaapi";
    EXPECT_EQ(card_label(bare), "on Some card");
    bare.note = "as chosen";
    EXPECT_EQ(card_label(bare), "on Some card (as chosen)");
    EXPECT_EQ(render_node_of_slot("01:00.0"), "/dev/dri/by-path/pci-0000:01:00.0-render");
    EXPECT_EQ(render_node_of_slot("0001:02:00.0"), "/dev/dri/by-path/pci-0001:02:00.0-render");
}

}  // namespace
}  // namespace tandra::output
