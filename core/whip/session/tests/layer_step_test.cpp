#include "whip/session/layer_step.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::whip {
namespace {

std::vector<WhipSection> sections(std::vector<bool> active) {
    std::vector<WhipSection> list;
    for (bool on : active) {
        WhipSection section;
        section.active = on;
        section.waiting_for_keyframe = false;
        list.push_back(section);
    }
    return list;
}

std::vector<bool> actives(const std::vector<WhipSection>& list) {
    std::vector<bool> flags;
    for (const WhipSection& section : list) {
        flags.push_back(section.active);
    }
    return flags;
}

TEST(LayerStep, TheSendingRateCountsSoundAndTheActiveSections) {
    EXPECT_EQ(ladder_sending_kbps(sections({true, true, false}), {1500, 600, 300}), 2228u);
    EXPECT_EQ(ladder_sending_kbps(sections({true}), {}), 128u);
}

TEST(LayerStep, AnEstimateBelowTheSendingRateForFiveStepsDropsTheTopLayer) {
    // 128 + 1372 + 600 + 400 = 2500 kbit/s sent against 2000 kbit/s estimated.
    auto list = sections({true, true, true});
    const std::vector<uint32_t> rates = {1372, 600, 400};
    LadderCounters counters;
    const LadderReading reading{2'000'000, std::nullopt};
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(ladder_step(list, rates, counters, reading).change, LadderChange::none);
    }
    const LadderResult fifth = ladder_step(list, rates, counters, reading);
    EXPECT_EQ(fifth.change, LadderChange::dropped);
    EXPECT_EQ(fifth.section, 2u);
    EXPECT_EQ(actives(list), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(counters.low_estimate_seconds, 0u);
}

TEST(LayerStep, AnEstimateAtNinetyPercentIsNotLow) {
    auto list = sections({true, true});
    LadderCounters counters;
    for (int step = 0; step < 10; ++step) {
        ladder_step(list, {872, 1000}, counters, {1'800'000, std::nullopt});  // 2000 sent
    }
    EXPECT_EQ(counters.low_estimate_seconds, 0u);
    EXPECT_EQ(actives(list), (std::vector<bool>{true, true}));
}

struct LossRow {
    std::vector<float> losses;
    bool dropped;
    uint32_t lossy_after;
};

TEST(LayerStep, LossAboveThreePercentForTenStepsDropsALayer) {
    const std::vector<LossRow> rows = {
        {std::vector<float>(10, 0.05F), true, 0},
        {std::vector<float>(9, 0.05F), false, 9},
        // One step below 1 % starts the count again.
        {{0.05F, 0.05F, 0.05F, 0.05F, 0.05F, 0.005F, 0.05F, 0.05F, 0.05F, 0.05F}, false, 4},
        // A step between 1 % and 3 % neither counts nor resets.
        {{0.05F, 0.05F, 0.05F, 0.05F, 0.05F, 0.02F, 0.05F, 0.05F, 0.05F, 0.05F, 0.05F}, true, 0},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        auto list = sections({true, true, true});
        LadderCounters counters;
        bool dropped = false;
        for (float loss : rows[i].losses) {
            dropped = ladder_step(list, {1000, 500, 250}, counters, {std::nullopt, loss}).change ==
                      LadderChange::dropped;
        }
        EXPECT_EQ(dropped, rows[i].dropped);
        EXPECT_EQ(counters.lossy_seconds, rows[i].lossy_after);
    }
}

TEST(LayerStep, TheBaseLayerIsNeverDropped) {
    auto list = sections({true, false});
    LadderCounters counters;
    counters.lossy_seconds = 20;
    EXPECT_EQ(ladder_step(list, {1000, 500}, counters, {std::nullopt, 0.5F}).change,
              LadderChange::none);
    EXPECT_EQ(actives(list), (std::vector<bool>{true, false}));
}

TEST(LayerStep, ALayerComesBackAfterSixtyGoodStepsWaitingForAKeyframe) {
    auto list = sections({true, false, false});
    const std::vector<uint32_t> rates = {1000, 500, 250};
    LadderCounters counters;
    // Sending 1128; with layer 1: 1628 × 1.2 = 1953.6 kbit/s needed.
    const LadderReading good{1'954'000, 0.0F};
    for (int step = 1; step < 60; ++step) {
        ASSERT_EQ(ladder_step(list, rates, counters, good).change, LadderChange::none);
    }
    const LadderResult back = ladder_step(list, rates, counters, good);
    EXPECT_EQ(back.change, LadderChange::restored);
    EXPECT_EQ(back.section, 1u);
    EXPECT_TRUE(list[1].active);
    EXPECT_TRUE(list[1].waiting_for_keyframe);
    EXPECT_EQ(counters.good_seconds, 0u);
}

TEST(LayerStep, AShortEstimateOrLossStartsTheGoodSpellAgain) {
    auto list = sections({true, false});
    const std::vector<uint32_t> rates = {1000, 500};
    LadderCounters counters;
    for (int step = 0; step < 59; ++step) {
        ladder_step(list, rates, counters, {std::nullopt, std::nullopt});
    }
    EXPECT_EQ(counters.good_seconds, 59u);
    ladder_step(list, rates, counters, {1'953'000, std::nullopt});  // below 1628 × 1200
    EXPECT_EQ(counters.good_seconds, 0u);
    for (int step = 0; step < 30; ++step) {
        ladder_step(list, rates, counters, {std::nullopt, 0.005F});
    }
    ladder_step(list, rates, counters, {std::nullopt, 0.01F});
    EXPECT_EQ(counters.good_seconds, 0u);
    EXPECT_FALSE(list[1].active);
}

TEST(LayerStep, WithoutAnEstimateUnknownLossCountsAsGood) {
    auto list = sections({true, false});
    LadderCounters counters;
    LadderResult last;
    for (int step = 0; step < 60; ++step) {
        last = ladder_step(list, {1000, 500}, counters, {std::nullopt, std::nullopt});
    }
    EXPECT_EQ(last.change, LadderChange::restored);
}

}  // namespace
}  // namespace tandra::whip
