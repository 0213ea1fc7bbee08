// What a live destination's viewers lose on the way to its server, looked at as its status is
// read, on times the test hands in: the note comes after three checks over 5 %, keeps its words
// for the way to the server, and leaves after ten calm checks; reads closer than the interval are
// no checks; the count is the most the stream ever counted, also once its stream has gone. A
// stream that falls behind drops whole runs of pictures with seconds of sending between: measured
// over two key picture intervals, that steady loss brings the note as any other does.

#include "live/destination_loss.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tandra::live {
namespace {

using namespace std::chrono_literals;

TEST(DestinationLoss, ThreeChecksOverFivePercentBringTheNoteAndTenCalmOnesTakeItAway) {
    DestinationLoss loss;
    std::chrono::nanoseconds now{0};
    uint64_t sent = 0;
    uint64_t dropped = 0;
    // One check a second: `lost` of 30 frames dropped in it.
    const auto second = [&](uint64_t lost) {
        now += 1000ms;
        sent += 30 - lost;
        dropped += lost;
        return destination_loss_step(loss, now, sent, dropped);
    };
    ASSERT_FALSE(destination_loss_step(loss, now, sent, dropped).note);  // the first sample
    EXPECT_FALSE(second(6).note);
    EXPECT_FALSE(second(6).note);
    const DestinationLossReading third = second(6);
    EXPECT_EQ(third.note, "20.0% of frames dropped on the way to the server");
    EXPECT_EQ(third.frames_dropped, 18u);
    // 5 % or less: calm; the note stays until the tenth calm check in a row.
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(second(1).note) << "calm check " << i + 1;
    }
    EXPECT_FALSE(second(0).note);
}

TEST(DestinationLoss, ReadsCloserThanTheIntervalAreNoChecks) {
    DestinationLoss loss;
    std::chrono::nanoseconds now{0};
    uint64_t sent = 0;
    uint64_t dropped = 0;
    (void)destination_loss_step(loss, now, sent, dropped);
    for (int check = 0; check < 3; ++check) {
        // A reader a little early (a coarse once-a-second timer) still makes a check...
        now += 950ms;
        sent += 20;
        dropped += 10;
        const DestinationLossReading reading = destination_loss_step(loss, now, sent, dropped);
        EXPECT_EQ(reading.note.has_value(), check == 2) << "check " << check + 1;
        // ...and a second reader in between makes none, though it sees the count.
        const DestinationLossReading between =
            destination_loss_step(loss, now + 300ms, sent, dropped + 1);
        EXPECT_EQ(between.frames_dropped, dropped + 1);
        EXPECT_EQ(between.note.has_value(), check == 2) << "check " << check + 1;
    }
}

TEST(DestinationLoss, WhatTheStreamDroppedStaysCountedOnceItsStreamHasGone) {
    DestinationLoss loss;
    std::chrono::nanoseconds now{0};
    for (uint64_t s = 0; s <= 3; ++s) {
        now += 1000ms;
        (void)destination_loss_step(loss, now, 30 * s, 30 * s);
    }
    const DestinationLossReading gone =
        destination_loss_step(loss, now + 5000ms, std::nullopt, std::nullopt);
    EXPECT_EQ(gone.frames_dropped, 90u);
    EXPECT_EQ(gone.note, "50.0% of frames dropped on the way to the server");
    // A count that went back (a status from before) never lowers it.
    EXPECT_EQ(destination_loss_step(loss, now + 6000ms, 10, 5).frames_dropped, 90u);
}

TEST(DestinationLoss, EachCheckLooksBackOverTwoKeyPictureIntervalsOfTheStream) {
    struct Case {
        uint32_t keyint_seconds;
        std::optional<uint32_t> x264_keyint;  // frames
        uint32_t fps;
        std::chrono::milliseconds span;
    };
    for (const Case& c : {Case{2, std::nullopt, 60, 4000ms}, Case{1, std::nullopt, 30, 2000ms},
                          Case{0, std::nullopt, 30, 2000ms}, Case{2, 250, 50, 10000ms},
                          Case{2, 1000, 30, 20000ms}}) {
        EncodeAsk ask;
        ask.keyint_seconds = c.keyint_seconds;
        ask.x264.keyint = c.x264_keyint;
        ask.fps_num = c.fps;
        EXPECT_EQ(destination_loss_span(ask), c.span)
            << c.keyint_seconds << " s, " << c.x264_keyint.value_or(0) << " frames at " << c.fps;
    }
}

// The push through a link at 40 % of the video's rate, 60 pictures a second with a key picture
// every two seconds: a run of 120 pictures goes every other second, about 50 are sent a second.
TEST(DestinationLoss, RunsOfPicturesDroppedWithSecondsOfSendingBetweenBringTheNote) {
    EncodeAsk ask;
    ask.fps_num = 60;
    ask.keyint_seconds = 2;
    DestinationLoss loss;
    std::chrono::nanoseconds now{0};
    uint64_t sent = 0;
    uint64_t dropped = 0;
    ASSERT_FALSE(destination_loss_step(loss, now, sent, dropped, destination_loss_span(ask)).note);
    std::vector<bool> noted;
    for (int second = 1; second <= 8; ++second) {
        now += 1000ms;
        sent += 50;
        dropped += second % 2 == 0 ? 120 : 0;
        noted.push_back(destination_loss_step(loss, now, sent, dropped, destination_loss_span(ask))
                            .note.has_value());
    }
    EXPECT_EQ(noted, (std::vector<bool>{false, false, false, true, true, true, true, true}));
    ASSERT_TRUE(loss.watch.note);
    EXPECT_EQ(*loss.watch.note, "54.5% of frames dropped on the way to the server");
}

// A canvas that draws too few pictures for its encode, held or skipped alike: the note comes on
// the third check over 5 % with the rate the canvas reached, follows the rate while it stays low,
// keeps the last one through calm checks and leaves after ten of them.
TEST(DestinationLoss, ACanvasThatDrawsTooFewPicturesSaysTheRateItReached) {
    DestinationLoss loss;
    std::chrono::nanoseconds now{0};
    uint64_t drawn = 0;
    uint64_t not_drawn = 0;
    // One check a second at 60 fps: `frames` of them drawn.
    const auto second = [&](uint64_t frames) {
        now += 1000ms;
        drawn += frames;
        not_drawn += 60 - frames;
        return canvas_loss_step(loss, now, drawn, not_drawn, 60);
    };
    ASSERT_FALSE(canvas_loss_step(loss, now, drawn, not_drawn, 60));
    EXPECT_FALSE(second(6));
    EXPECT_FALSE(second(6));
    EXPECT_EQ(second(6), "the canvas drew only 6 of 60 fps");
    EXPECT_EQ(second(45), "the canvas drew only 45 of 60 fps");
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(second(60), "the canvas drew only 45 of 60 fps") << "calm check " << i + 1;
    }
    EXPECT_FALSE(second(59));
    EXPECT_EQ(canvas_loss_words(29.97 * 0.255, 29.97), "the canvas drew only 7.64 of 29.97 fps");
}

}  // namespace
}  // namespace tandra::live
