// The once-a-second look at the pictures an encode loses, on time handed in: the note comes with
// the third second in a row over 5 %, follows the share while it lasts, and goes after ten calm
// seconds; seconds without pictures count neither way. With a span, each check measures the share
// over it, so that losses coming a run at a time with calm seconds between still add up.

#include "output/health_watch/loss_watch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

class LossWatchSeconds : public testing::Test {
  protected:
    // One second in which `lost_now` of `pictures` were lost; the check at its end.
    std::optional<LossReading> second(uint64_t pictures, uint64_t lost_now) {
        now += 1s;
        frames += pictures - lost_now;
        lost += lost_now;
        return loss_step(watch, now, frames, lost);
    }
    // The notes after each of these seconds of 30 pictures, `lost_now` of them lost.
    std::vector<std::optional<std::string>> notes_after(const std::vector<uint64_t>& seconds) {
        std::vector<std::optional<std::string>> notes;
        for (const uint64_t lost_now : seconds) {
            std::optional<LossReading> reading = second(30, lost_now);
            EXPECT_TRUE(reading);
            notes.push_back(reading ? reading->note : std::nullopt);
        }
        return notes;
    }

    LossWatch watch;
    std::chrono::nanoseconds now{5s};
    uint64_t frames = 0;
    uint64_t lost = 0;
};

TEST_F(LossWatchSeconds, TheThirdSecondInARowOverFivePercentBringsTheNote) {
    ASSERT_TRUE(loss_step(watch, now, 0, 0));  // the first sample
    const std::string ten = "the encoder skipped 10.0% of frames";
    const std::string twenty = "the encoder skipped 20.0% of frames";
    EXPECT_EQ(notes_after({3, 3, 3, 6}),
              (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, ten, twenty}));
}

TEST_F(LossWatchSeconds, FivePercentOrACalmSecondBetweenKeepsTheNoteAway) {
    ASSERT_TRUE(loss_step(watch, now, 0, 0));
    // 1.5 of 30 is 5 %: 3 of 60 pictures a second.
    for (int i = 0; i < 3; ++i) {
        std::optional<LossReading> reading = second(60, 3);
        ASSERT_TRUE(reading);
        ASSERT_TRUE(reading->percent);
        EXPECT_FLOAT_EQ(*reading->percent, 5.0f);
        EXPECT_FALSE(reading->note);
    }
    const std::vector<std::optional<std::string>> none(5, std::nullopt);
    EXPECT_EQ(notes_after({9, 9, 0, 9, 9}), none);
}

TEST_F(LossWatchSeconds, TheNoteGoesAfterTenCalmSecondsAndSecondsWithoutPicturesCountNeitherWay) {
    ASSERT_TRUE(loss_step(watch, now, 0, 0));
    (void)notes_after({15, 15, 15});
    ASSERT_TRUE(watch.note);
    EXPECT_EQ(*watch.note, "the encoder skipped 50.0% of frames");
    // Nine calm seconds, one with no picture at all, a bad one: the count starts again.
    (void)notes_after(std::vector<uint64_t>(9, 0));
    std::optional<LossReading> idle = second(0, 0);
    ASSERT_TRUE(idle);
    EXPECT_FALSE(idle->percent);
    EXPECT_TRUE(idle->note);
    (void)notes_after({15});
    std::vector<std::optional<LossReading>> calm;
    for (int i = 0; i < 10; ++i) {
        calm.push_back(second(30, 0));
    }
    EXPECT_TRUE(calm[8]->note);
    EXPECT_FALSE(calm[8]->note_changed);
    EXPECT_FALSE(calm[9]->note);
    EXPECT_TRUE(calm[9]->note_changed);
}

TEST_F(LossWatchSeconds, ACheckComesOnceASecond) {
    ASSERT_TRUE(loss_step(watch, now, 0, 0));
    EXPECT_FALSE(loss_step(watch, now + 999ms, 10, 0));
    std::optional<LossReading> due = loss_step(watch, now + 1s, 20, 10);
    ASSERT_TRUE(due);
    ASSERT_TRUE(due->percent);
    EXPECT_FLOAT_EQ(*due->percent, 100.0f / 3);
}

TEST_F(LossWatchSeconds, WithASpanEachCheckMeasuresTheShareOverItSoRunsWithCalmBetweenAddUp) {
    watch.span = 4s;
    ASSERT_TRUE(loss_step(watch, now, 0, 0));
    // A run of 60 lost every other second, none in between: half the pictures of every span.
    std::vector<std::optional<float>> shares;
    std::vector<bool> noted;
    for (const uint64_t lost_now : {60, 0, 60, 0, 60, 0}) {
        std::optional<LossReading> reading = second(60, lost_now);
        ASSERT_TRUE(reading);
        shares.push_back(reading->percent);
        noted.push_back(reading->note.has_value());
    }
    // Until the span has passed, the share since the first check.
    EXPECT_EQ(shares, (std::vector<std::optional<float>>{100.0f, 50.0f, 100.0f * 2 / 3, 50.0f,
                                                         50.0f, 50.0f}));
    EXPECT_EQ(noted, (std::vector<bool>{false, false, true, true, true, true}));
    EXPECT_EQ(*watch.note, "the encoder skipped 50.0% of frames");
    // Without a span the calm seconds between keep the note away.
    LossWatch seconds;
    ASSERT_TRUE(loss_step(seconds, now, frames, lost));
    for (const uint64_t lost_now : {60, 0, 60, 0, 60, 0}) {
        now += 1s;
        frames += 60 - lost_now;
        lost += lost_now;
        std::optional<LossReading> reading = loss_step(seconds, now, frames, lost);
        ASSERT_TRUE(reading);
        EXPECT_FALSE(reading->note);
    }
}

}  // namespace
}  // namespace tandra::output
