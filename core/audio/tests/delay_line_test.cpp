#include "audio/engine/delay_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::audio {
namespace {

// Frames 1, 2, 3, ... as interleaved stereo, right = -left.
std::vector<float> counting(float from, std::size_t frames) {
    std::vector<float> samples;
    for (std::size_t f = 0; f < frames; ++f) {
        samples.push_back(from + static_cast<float>(f));
        samples.push_back(-(from + static_cast<float>(f)));
    }
    return samples;
}

TEST(DelayLine, DelaysByItsLengthAndFollowsAChangedDelay) {
    struct Step {
        std::size_t delay;
        float from;                // frames fed: from, from + 1, ... (4 of them)
        std::vector<float> lefts;  // what comes out
    };
    // Each row runs on the line the rows before it left.
    const Step steps[] = {
        {2, 1, {0, 0, 1, 2}},
        {2, 5, {3, 4, 5, 6}},
        {4, 9, {0, 0, 7, 8}},       // raised by 2: two silent frames at the old end
        {1, 13, {12, 13, 14, 15}},  // lowered by 3: the oldest three frames dropped
        {3, 17, {0, 0, 16, 17}},
        {0, 21, {21, 22, 23, 24}},  // no delay: unchanged, and the line is emptied
        {1, 25, {0, 25, 26, 27}},
    };
    DelayLine line;
    for (const Step& step : steps) {
        std::vector<float> samples = counting(step.from, 4);
        delay_samples(line, samples, step.delay);
        EXPECT_EQ(line.size(), step.delay);
        for (std::size_t f = 0; f < 4; ++f) {
            EXPECT_EQ(samples[2 * f], step.lefts[f]) << step.from << " frame " << f;
            EXPECT_EQ(samples[2 * f + 1], -step.lefts[f]) << step.from << " frame " << f;
        }
    }
}

TEST(DelayLine, ALoweredDelayKeepsPlayingInOrder) {
    // Lowered after it had held more, the line keeps a buffer larger than its length: every
    // frame still comes out once, in order, delay frames late.
    DelayLine line;
    std::vector<float> first = counting(1, 8);
    delay_samples(line, first, 8);
    std::vector<float> samples = counting(9, 480);
    delay_samples(line, samples, 3);  // drops 1..5: 6, 7, 8 are left
    for (std::size_t f = 0; f < 480; ++f) {
        ASSERT_EQ(samples[2 * f], static_cast<float>(f + 6)) << f;
    }
}

TEST(DelayLine, AnOddLastSampleStaysAndOneFrameOfDelayCarriesTheLastFrameOver) {
    DelayLine line;
    std::vector<float> samples = counting(1, 240);
    delay_samples(line, samples, 1);
    std::vector<float> next = counting(241, 240);
    next.push_back(99.0f);
    delay_samples(line, next, 1);
    EXPECT_EQ(next[0], 240.0f);  // the last frame of the call before
    EXPECT_EQ(next[1], -240.0f);
    EXPECT_EQ(next[480], 99.0f);
}

}  // namespace
}  // namespace tandra::audio
