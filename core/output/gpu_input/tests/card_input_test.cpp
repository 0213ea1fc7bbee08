#include "output/gpu_input/card_input.h"

#include <gtest/gtest.h>

#include "output/gpu_input/card_input_check.h"
#include "output/gpu_input/tests/fake_card_device.h"

namespace tandra::output {
namespace {

using testing::fake_card_opener;
using testing::FakeCardScript;
using testing::nv12_picture;

using Asked = std::vector<std::string>;

struct Opened {
    std::shared_ptr<FakeCardScript> script = std::make_shared<FakeCardScript>();
    CardInput input;
};

Opened opened(std::vector<RungSize> rungs = {{64, 32}}) {
    Opened made;
    Result<CardInput> input = open_card_input(fake_card_opener(made.script),
                                              std::string("/dev/dri/renderD128"), 128, 64, rungs);
    EXPECT_TRUE(input) << input.error().message;
    if (input) {
        made.input = std::move(*input);
    }
    made.script->asked.clear();
    return made;
}

TEST(CardInputOpen, TheMainPoolAndAScalerPerRungAreMadeOnTheCardsNode) {
    auto script = std::make_shared<FakeCardScript>();
    Result<CardInput> input =
        open_card_input(fake_card_opener(script), std::string("/dev/dri/renderD129"), 1280, 720,
                        {{640, 360}, {320, 180}});
    ASSERT_TRUE(input) << input.error().message;
    EXPECT_EQ(script->asked, (Asked{"device /dev/dri/renderD129", "pool 1280x720",
                                    "scaler 0 to 640x360", "scaler 0 to 320x180"}));
    EXPECT_EQ(input->rung_sizes, (std::vector<RungSize>{{640, 360}, {320, 180}}));
    EXPECT_EQ(input->rung_pools, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(input->label, "VA-API surfaces");
    EXPECT_EQ(input->description(), "VA-API surfaces");
    EXPECT_EQ(input->check_calls, 0u);
    EXPECT_FALSE(input->trusted);
    EXPECT_FALSE(input->picture);
}

TEST(CardInputOpen, WithoutANodeTheDefaultDeviceIsAsked) {
    auto script = std::make_shared<FakeCardScript>();
    ASSERT_TRUE(open_card_input(fake_card_opener(script), std::nullopt, 64, 64, {}));
    EXPECT_EQ(script->asked, (Asked{"device (default)", "pool 64x64"}));
}

TEST(CardInputOpen, AnOddMainSizeFailsBeforeAnyDevice) {
    auto script = std::make_shared<FakeCardScript>();
    Result<CardInput> input =
        open_card_input(fake_card_opener(script), std::nullopt, 1920, 1081, {});
    ASSERT_FALSE(input);
    EXPECT_EQ(input.error().message, "an odd size can't be NV12");
    EXPECT_TRUE(script->asked.empty());
}

TEST(CardInputOpen, AnOddRungFailsAfterTheMainPoolAndReleasesTheDevice) {
    auto script = std::make_shared<FakeCardScript>();
    Result<CardInput> input = open_card_input(fake_card_opener(script), std::nullopt, 1920, 1080,
                                              {{1280, 720}, {853, 480}});
    ASSERT_FALSE(input);
    EXPECT_EQ(input.error().message, "853x480 is an odd size, which can't be NV12");
    EXPECT_EQ(script->asked, (Asked{"device (default)", "pool 1920x1080", "scaler 0 to 1280x720"}));
    EXPECT_EQ(script->devices_alive, 0u);
}

TEST(CardInputOpen, TheDevicesFailureIsTheResult) {
    auto script = std::make_shared<FakeCardScript>();
    script->device_failure = "no VA-API device on /dev/dri/renderD128 (Input/output error)";
    Result<CardInput> input =
        open_card_input(fake_card_opener(script), std::string("/dev/dri/renderD128"), 64, 64, {});
    ASSERT_FALSE(input);
    EXPECT_EQ(input.error().message, *script->device_failure);
}

TEST(CardInputPictures, ScalingBeforeTheFirstUploadFails) {
    Opened card = opened();
    Result<FramePtr> scaled = card_input_scale(card.input, 0);
    ASSERT_FALSE(scaled);
    EXPECT_EQ(scaled.error().message, "no picture on the card yet");
    EXPECT_TRUE(card.script->asked.empty());
}

TEST(CardInputPictures, AnUploadReplacesThePictureAndAFailedOneKeepsIt) {
    Opened card = opened();
    const FramePtr first = nv12_picture(128, 64);
    first->pts = 1;
    ASSERT_TRUE(card_input_upload(card.input, *first));
    ASSERT_TRUE(card.input.picture);
    EXPECT_EQ(card.input.picture->pts, 1);
    card.script->upload_failure = "no free surface (Cannot allocate memory)";
    const FramePtr second = nv12_picture(128, 64);
    second->pts = 2;
    Result<void> uploaded = card_input_upload(card.input, *second);
    ASSERT_FALSE(uploaded);
    EXPECT_EQ(uploaded.error().message, "no free surface (Cannot allocate memory)");
    EXPECT_EQ(card.input.picture->pts, 1);
}

TEST(CardInputPictures, ARungScalesTheCurrentPictureAndAMissingRungFails) {
    Opened card = opened({{64, 32}});
    ASSERT_TRUE(card_input_upload(card.input, *nv12_picture(128, 64)));
    Result<FramePtr> scaled = card_input_scale(card.input, 0);
    ASSERT_TRUE(scaled) << scaled.error().message;
    EXPECT_EQ((*scaled)->width, 64);
    EXPECT_EQ((*scaled)->height, 32);
    Result<FramePtr> missing = card_input_scale(card.input, 1);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "no such rung");
    EXPECT_EQ(card.script->asked, (Asked{"upload 0", "scale 0"}));

    Opened plain = opened({});
    ASSERT_TRUE(card_input_upload(plain.input, *nv12_picture(128, 64)));
    EXPECT_EQ(card_input_scale(plain.input, 0).error().message, "no such rung");
}

// The check, with the pictures on the made-up card.
class CardInputCheck : public ::testing::Test {
  protected:
    Opened card_ = opened({{64, 32}});
    FramePtr sent_ = nv12_picture(128, 64);

    Result<void> check_with_rung() {
        Result<FramePtr> rung = card_input_scale(card_.input, 0);
        EXPECT_TRUE(rung);
        return check_card_input(card_.input, *sent_, {rung ? rung->get() : nullptr});
    }
    size_t downloads() const {
        return static_cast<size_t>(
            std::ranges::count(card_.script->asked, std::string("download")));
    }
};

TEST_F(CardInputCheck, TheFirstCallAndEveryThirtiethCheckUntilTrusted) {
    card_.script->upload_offset = 0;
    ASSERT_TRUE(card_input_upload(card_.input, *nv12_picture(128, 64, 16)));  // flat first
    const FramePtr flat = nv12_picture(128, 64, 16);
    std::vector<uint64_t> checked;
    for (uint64_t call = 0; call < 61; ++call) {
        const size_t before = downloads();
        ASSERT_TRUE(check_card_input(card_.input, *flat, {}));
        if (downloads() != before) {
            checked.push_back(call);
        }
    }
    EXPECT_EQ(checked, (std::vector<uint64_t>{0, 30, 60}));
    EXPECT_FALSE(card_.input.trusted) << "a flat picture never earns trust";
    // A picture with detail passes on call 90 and ends the checking.
    ASSERT_TRUE(card_input_upload(card_.input, *sent_));
    for (uint64_t call = 61; call < 121; ++call) {
        const size_t before = downloads();
        ASSERT_TRUE(check_card_input(card_.input, *sent_, {}));
        if (downloads() != before) {
            checked.push_back(call);
        }
    }
    EXPECT_EQ(checked, (std::vector<uint64_t>{0, 30, 60, 90}));
    EXPECT_TRUE(card_.input.trusted);
    EXPECT_EQ(card_.input.check_calls, 121u);
}

TEST_F(CardInputCheck, WithoutAPictureOnTheCardTheCheckFails) {
    Result<void> checked = check_card_input(card_.input, *sent_, {});
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message, "no picture on the card yet");
    EXPECT_EQ(card_.input.check_calls, 1u);
}

TEST_F(CardInputCheck, OneLevelOffPassesAndTwoFail) {
    card_.script->upload_offset = 1;
    ASSERT_TRUE(card_input_upload(card_.input, *sent_));
    EXPECT_TRUE(check_card_input(card_.input, *sent_, {}));
    EXPECT_TRUE(card_.input.trusted);

    Opened other = opened({});
    other.script->upload_offset = 2;
    ASSERT_TRUE(card_input_upload(other.input, *sent_));
    Result<void> checked = check_card_input(other.input, *sent_, {});
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message,
              "the picture on the card isn't the one sent (off by 2.0 levels on average)");
    EXPECT_FALSE(other.input.trusted);
}

TEST_F(CardInputCheck, APictureOfTheWrongSizeIsSaidSo) {
    ASSERT_TRUE(card_input_upload(card_.input, *sent_));
    card_.script->download_wrong_size = true;
    Result<void> checked = check_card_input(card_.input, *sent_, {});
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message,
              "the picture brought back from the card has the wrong size or format");
}

TEST_F(CardInputCheck, ADownloadFailureIsTheResult) {
    ASSERT_TRUE(card_input_upload(card_.input, *sent_));
    card_.script->download_failure = "the picture couldn't be brought back from the card (x)";
    EXPECT_EQ(check_card_input(card_.input, *sent_, {}).error().message,
              "the picture couldn't be brought back from the card (x)");
}

TEST_F(CardInputCheck, ARungIsComparedWithTheCpusScaling) {
    ASSERT_TRUE(card_input_upload(card_.input, *sent_));
    EXPECT_TRUE(check_with_rung());
    EXPECT_EQ(card_.script->asked, (Asked{"upload 0", "scale 0", "download", "download"}));
    EXPECT_TRUE(card_.input.trusted);
}

TEST_F(CardInputCheck, ARungScaledBadlyFails) {
    card_.script->scale_offset = 7;
    ASSERT_TRUE(card_input_upload(card_.input, *sent_));
    Result<void> checked = check_with_rung();
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message,
              "the 64x32 picture scaled on the card is off by 7.0 levels on average from the "
              "CPU's");
    EXPECT_FALSE(card_.input.trusted);
}

TEST_F(CardInputCheck, ARungWithinSixLevelsPasses) {
    card_.script->scale_offset = 6;
    ASSERT_TRUE(card_input_upload(card_.input, *sent_));
    EXPECT_TRUE(check_with_rung());
}

TEST_F(CardInputCheck, ARungPictureOfTheWrongSizeIsSaidSo) {
    ASSERT_TRUE(card_input_upload(card_.input, *sent_));
    const FramePtr wrong = nv12_picture(66, 32);
    Result<void> checked = check_card_input(card_.input, *sent_, {wrong.get()});
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message,
              "the 64x32 picture brought back from the card has the wrong size or format");
}

TEST_F(CardInputCheck, ARungWithoutAPictureThisTimeIsSkipped) {
    card_.script->scale_offset = 50;  // would fail if it were compared
    ASSERT_TRUE(card_input_upload(card_.input, *sent_));
    EXPECT_TRUE(check_card_input(card_.input, *sent_, {nullptr}));
    EXPECT_EQ(card_.script->asked, (Asked{"upload 0", "download"}));
}

TEST_F(CardInputCheck, TheFeedUploadsChangedPicturesScalesDueRungsAndChecks) {
    Result<std::vector<std::optional<FramePtr>>> fed =
        card_input_feed(card_.input, *sent_, false, {true});
    ASSERT_TRUE(fed) << fed.error().message;
    ASSERT_EQ(fed->size(), 1u);
    ASSERT_TRUE((*fed)[0]);
    EXPECT_EQ((*(*fed)[0])->width, 64);
    EXPECT_EQ(card_.script->asked, (Asked{"upload 0", "scale 0", "download", "download"}));
    card_.script->asked.clear();
    // The same picture again and the rung not due: nothing goes to the card.
    fed = card_input_feed(card_.input, *sent_, false, {false});
    ASSERT_TRUE(fed);
    EXPECT_FALSE((*fed)[0]);
    EXPECT_TRUE(card_.script->asked.empty());
    fed = card_input_feed(card_.input, *sent_, true, {false});
    ASSERT_TRUE(fed);
    EXPECT_EQ(card_.script->asked, (Asked{"upload 0"}));
    EXPECT_EQ(card_.input.check_calls, 3u);
}

TEST_F(CardInputCheck, TheFeedsFailureIsTheUploadsOrTheChecks) {
    card_.script->upload_offset = 9;
    Result<std::vector<std::optional<FramePtr>>> fed =
        card_input_feed(card_.input, *sent_, true, {false});
    ASSERT_FALSE(fed);
    EXPECT_EQ(fed.error().message,
              "the picture on the card isn't the one sent (off by 9.0 levels on average)");
    card_.script->upload_failure = "the picture couldn't be copied to the card (y)";
    fed = card_input_feed(card_.input, *sent_, true, {false});
    ASSERT_FALSE(fed);
    EXPECT_EQ(fed.error().message, "the picture couldn't be copied to the card (y)");
}

}  // namespace
}  // namespace tandra::output
