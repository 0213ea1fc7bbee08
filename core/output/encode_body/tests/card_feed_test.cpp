// An encode whose pictures go to the encoder on the graphics card, here a made-up card whose
// pictures are NV12 pictures in memory, so the software encoder can take them: each picture is
// uploaded once and scaled there for the rungs due, and any failure of the card sends the
// encode's pictures through memory for the rest of the encode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "output/encode_body/encode_run.h"
#include "output/encode_body/picture_steps.h"
#include "output/encode_setup/open_output_encoders.h"
#include "output/gpu_input/tests/fake_card_device.h"
#include "tests/test_program.h"

namespace tandra::output {
namespace {

using body_test::pattern;
using body_test::test_height;
using body_test::test_width;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

constexpr uint32_t rung_width = 160;
constexpr uint32_t rung_height = 120;

size_t count_of(const std::vector<std::string>& asked, const std::string& what) {
    return static_cast<size_t>(std::ranges::count(asked, what));
}

class CardFeed : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1); }
    void TearDown() override { ::unsetenv("TANDRA_X264"); }

    // The software encode with one rung at every second picture, its pictures on the made-up
    // card.
    std::unique_ptr<EncodeRun> start() {
        EncodeSettings settings = body_test::small_software_encode();
        settings.audio_on = false;
        settings.rungs = {Rung{rung_width, rung_height, 2, 300}};
        CaptureStderr();
        std::expected<EncodeLoop, OutputError> opened = open_output_encoders(settings, true);
        (void)GetCapturedStderr();
        if (!opened) {
            ADD_FAILURE() << fmt_output_error(opened.error());
            return nullptr;
        }
        Result<CardInput> input =
            open_card_input(output::testing::fake_card_opener(card), std::nullopt, test_width,
                            test_height, {RungSize{rung_width, rung_height}});
        if (!input) {
            ADD_FAILURE() << input.error().message;
            return nullptr;
        }
        opened->card_input = std::make_unique<CardInput>(std::move(*input));
        EncodeThreadArgs args;
        args.beat = std::make_shared<EncodeBeat>(
            std::shared_ptr<const Clock>(&system_clock(), [](const Clock*) {}));
        args.stats = std::make_shared<StatsCell>("status");
        args.input = std::make_shared<InputCell>("input");
        args.outputs = std::make_shared<NamedLock<OutputTable>>("outputs");
        return std::make_unique<EncodeRun>(new_encode_run(std::move(*opened), args, {}));
    }

    std::shared_ptr<output::testing::FakeCardScript> card =
        std::make_shared<output::testing::FakeCardScript>();
};

TEST_F(CardFeed, EachPictureGoesOnceToTheCardAndTheRungsDueAreScaledThere) {
    std::unique_ptr<EncodeRun> run = start();
    ASSERT_TRUE(run);
    card->asked.clear();
    CaptureStderr();
    for (uint64_t index = 0; index < 4; ++index) {
        ASSERT_TRUE(encode_picture(*run, index, pattern(index), PictureKind::Rgba));
    }
    // The same picture again: nothing new goes to the card.
    ASSERT_TRUE(encode_picture(*run, 4, nullptr, PictureKind::Held));
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_NE(run->loop.card_input, nullptr);
    EXPECT_EQ(count_of(card->asked, "upload 0"), 4u);
    EXPECT_EQ(count_of(card->asked, "scale 0"), 3u) << "pictures 0, 2 and 4 are the rung's";
    // The first picture is checked (the main picture and the rung's), and it had detail, so no
    // other one is.
    EXPECT_EQ(count_of(card->asked, "download"), 2u);
    EXPECT_TRUE(run->loop.card_input->trusted);
    EXPECT_EQ(run->loop.card_input->pictures, 5u);
    EXPECT_EQ(run->beat->pictures_in.load(), 5u);
}

TEST_F(CardFeed, ACardThatFailsSendsThePicturesThroughMemoryFromThenOn) {
    std::unique_ptr<EncodeRun> run = start();
    ASSERT_TRUE(run);
    CaptureStderr();
    ASSERT_TRUE(encode_picture(*run, 0, pattern(0), PictureKind::Rgba));
    card->upload_failure = "the card fell off the bus";
    ASSERT_TRUE(encode_picture(*run, 1, pattern(1), PictureKind::Rgba));
    const size_t uploads = count_of(card->asked, "upload 0");
    ASSERT_TRUE(encode_picture(*run, 2, pattern(2), PictureKind::Rgba));
    ASSERT_TRUE(encode_picture(*run, 3, pattern(3), PictureKind::Rgba));
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(log,
              "[tandra-record] x264 takes its pictures through memory from now on: the card fell "
              "off the bus\n");
    EXPECT_EQ(run->loop.card_input, nullptr);
    EXPECT_EQ(card->devices_alive, 0u) << "the card's device is let go";
    EXPECT_EQ(count_of(card->asked, "upload 0"), uploads) << "nothing more goes to the card";
    EXPECT_EQ(run->beat->pictures_in.load(), 4u) << "every picture still reaches the encoder";
    EXPECT_FALSE(run->beat->card_input.load());
}

TEST_F(CardFeed, ARungScaledWronglyOnTheCardFailsTheCheckAndTheEncodeCarriesOnInMemory) {
    card->scale_offset = 40;
    std::unique_ptr<EncodeRun> run = start();
    ASSERT_TRUE(run);
    CaptureStderr();
    ASSERT_TRUE(encode_picture(*run, 0, pattern(0), PictureKind::Rgba));
    ASSERT_TRUE(encode_picture(*run, 1, pattern(1), PictureKind::Rgba));
    const std::string log = GetCapturedStderr();
    const std::string said =
        "[tandra-record] x264 takes its pictures through memory from now on: the 160x120 picture "
        "scaled on the card is off by ";
    EXPECT_TRUE(log.starts_with(said)) << log;
    EXPECT_TRUE(log.ends_with(" levels on average from the CPU's\n")) << log;
    EXPECT_EQ(run->loop.card_input, nullptr);
    EXPECT_EQ(run->beat->pictures_in.load(), 2u);
}

TEST_F(CardFeed, AnEncoderThatRefusesItsFirstCardPicturesTakesThemThroughMemoryFromThenOn) {
    std::unique_ptr<EncodeRun> run = start();
    ASSERT_TRUE(run);
    CaptureStderr();
    ASSERT_TRUE(encode_picture(*run, 0, pattern(0), PictureKind::Rgba));  // checked and trusted
    card->upload_cropped = true;  // the encoder refuses a picture of another size
    ASSERT_TRUE(encode_picture(*run, 1, pattern(1), PictureKind::Rgba));
    ASSERT_TRUE(encode_picture(*run, 2, pattern(2), PictureKind::Rgba));
    const std::string log = GetCapturedStderr();
    EXPECT_TRUE(log.starts_with("[tandra-record] x264 takes its pictures through memory from now "
                                "on: x264 refused its first pictures on the card ("))
        << log;
    EXPECT_EQ(run->loop.card_input, nullptr);
    EXPECT_EQ(run->beat->pictures_in.load(), 3u) << "the refused picture went through memory";
}

}  // namespace
}  // namespace tandra::output
