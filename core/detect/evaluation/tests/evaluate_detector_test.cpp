// One detector pass after another over frames that show or do not show a reference picture read
// from a file: the hysteresis of the source's state, the hold without new frames, paused sources,
// the picture cache and the error texts.

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <filesystem>

#include "detect/evaluation/evaluate_detector.h"
#include "detect/matcher/tests/match_frames.h"

namespace tandra::detect {
namespace {

namespace fs = std::filesystem;
using detect::testing::Frame;

void write_png(const fs::path& path, const Frame& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(),
                                      static_cast<png_int_32>(picture.width * 4), nullptr),
              0);
    png_image_free(&image);
}

Uuid id(uint8_t last) {
    Uuid u{};
    u.bytes[15] = last;
    return u;
}

class EvaluateDetectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tandra-detect-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        scene = testing::noise_frame(160, 90, 5);
        logo = testing::cut(testing::noise_frame(64, 64, 77), 0, 0, 32, 24);
        showing = scene;
        testing::paste(showing, logo, 90, 40);
        write_png(folder / "logo.png", logo);
        job.detector.id = id(1);
        job.detector.enabled = true;
        job.detector.watch = {Watch{game, "Player 1"}};
        job.detector.region = {90.0 / 160, 40.0 / 90, 32.0 / 160, 24.0 / 90};  // where the logo shows
        job.detector.reference = ReferenceImage{(folder / "logo.png").string(), 90, std::nullopt};
        job.detector.steadiness = "snappy";
    }
    void TearDown() override { fs::remove_all(folder); }

    // A pass over a new frame (or over none) at `now`.
    DetectorOutcome pass(const Frame* frame, int64_t now) {
        FrameTable frames;
        if (frame) {
            frames[game] = FrameView{std::make_shared<const std::vector<uint8_t>>(frame->rgba),
                                     ++sequence, frame->width, frame->height, false};
        }
        return evaluate_detector(job, frames, words, now);
    }

    fs::path folder;
    Frame scene, logo, showing;
    const Uuid game = id(9);
    DetectorJob job;
    words::WordsService words;
    uint64_t sequence = 0;
};

TEST_F(EvaluateDetectorTest, TwoSightingsSwitchASnappyDetectorOnAndThreeMissesOff) {
    struct Step {
        const Frame* frame;
        WatchState want;
    };
    const Step steps[] = {
        {&showing, WatchState::undecided}, {&showing, WatchState::on},
        {&scene, WatchState::on},          {&scene, WatchState::on},
        {&scene, WatchState::off},         {&showing, WatchState::off},
        {&showing, WatchState::on},
    };
    int64_t now = 1'000'000;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const DetectorOutcome out = pass(steps[i].frame, now += 100);
        ASSERT_EQ(out.states.size(), 1u);
        EXPECT_EQ(out.states[0], steps[i].want) << "pass " << i << " score " << out.watches[0].score;
        EXPECT_FALSE(out.error) << *out.error;
        // Well apart: the logo's own place scores high, the plain scene low.
        EXPECT_TRUE(steps[i].frame == &scene ? out.watches[0].score < 0.6f
                                             : out.watches[0].score > 0.9f)
            << "pass " << i << " score " << out.watches[0].score;
        EXPECT_EQ(out.watches[0].role, "Player 1");
        EXPECT_EQ(out.details[0].change.has_value(), i == 1 || i == 4 || i == 6) << "pass " << i;
    }
    // The picture was found where it was pasted.
    const DetectorOutcome seen = pass(&showing, now += 100);
    ASSERT_TRUE(seen.details[0].matches[0].found);
    EXPECT_NEAR(seen.details[0].matches[0].box[0], 90.0 / 160, 0.02);
    EXPECT_GT(seen.watches[0].score, 0.8f);
}

TEST_F(EvaluateDetectorTest, WithoutNewFramesTheStateHoldsTwoSecondsThenIsUndecided) {
    pass(&showing, 1000);
    ASSERT_EQ(pass(&showing, 1100).states[0], WatchState::on);
    EXPECT_EQ(pass(nullptr, 1100 + 1999).states[0], WatchState::on);
    const DetectorOutcome later = pass(nullptr, 1100 + 2000);
    EXPECT_EQ(later.states[0], WatchState::undecided);
    EXPECT_EQ(later.details[0].change, std::pair(WatchState::on, WatchState::undecided));
    // The same frame again is not a new sample either.
    FrameTable frames{{game, FrameView{std::make_shared<const std::vector<uint8_t>>(showing.rgba),
                                       77, showing.width, showing.height, false}}};
    evaluate_detector(job, frames, words, 10'000);
    EXPECT_EQ(evaluate_detector(job, frames, words, 10'100).states[0], WatchState::undecided);
}

TEST_F(EvaluateDetectorTest, APausedSourceIsUndecidedAndStartsItsStreakAgain) {
    pass(&showing, 1000);
    ASSERT_EQ(pass(&showing, 1100).states[0], WatchState::on);
    job.paused = {game};
    const DetectorOutcome paused = pass(&showing, 1200);
    EXPECT_EQ(paused.states[0], WatchState::undecided);
    EXPECT_TRUE(paused.watches[0].paused);
    job.paused.clear();
    EXPECT_EQ(pass(&showing, 1300).states[0], WatchState::undecided);
    EXPECT_EQ(pass(&showing, 1400).states[0], WatchState::on);
}

TEST_F(EvaluateDetectorTest, TheReferencePictureIsKeptUntilItsFileOrHeightChanges) {
    pass(&showing, 1000);
    const std::shared_ptr<MatchReference> first = job.state.pictures[0].reference;
    ASSERT_NE(first, nullptr);
    pass(&showing, 1100);
    EXPECT_EQ(job.state.pictures[0].reference, first);
    fs::last_write_time(folder / "logo.png", fs::last_write_time(folder / "logo.png") + std::chrono::seconds(5));
    pass(&showing, 1200);
    const std::shared_ptr<MatchReference> touched = job.state.pictures[0].reference;
    EXPECT_NE(touched, first);
    std::get<ReferenceImage>(job.detector.reference).source_height = 180;
    pass(&showing, 1300);
    EXPECT_NE(job.state.pictures[0].reference, touched);
}

TEST_F(EvaluateDetectorTest, ProblemsBecomeThePassesErrorText) {
    // Every picture needed, one of them missing: never a sample, and the missing file is named.
    job.detector.all_pictures = true;
    job.detector.also = {ReferenceImage{(folder / "gone.png").string(), 90, std::nullopt}};
    for (int i = 0; i < 3; ++i) {
        const DetectorOutcome out = pass(&showing, 1000 + 100 * i);
        EXPECT_EQ(out.states[0], WatchState::undecided);
        EXPECT_FALSE(out.watches[0].has_score);
        EXPECT_EQ(out.error, "the picture " + (folder / "gone.png").string() +
                                 " can't be read (no such file)");
    }
    job.detector.also = {ReferenceWords{"(", WordsMode::regex, std::nullopt, 0.3f, std::nullopt}};
    const DetectorOutcome bad = pass(&showing, 2000);
    ASSERT_TRUE(bad.error);
    EXPECT_TRUE(bad.error->starts_with("the pattern \"(\" can't be used (")) << *bad.error;
    job.detector.watch.clear();
    const DetectorOutcome none = pass(&showing, 3000);
    EXPECT_TRUE(none.states.empty());
    EXPECT_TRUE(none.details.empty());
}

}  // namespace
}  // namespace tandra::detect
