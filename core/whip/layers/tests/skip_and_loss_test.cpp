#include <gtest/gtest.h>

#include "whip/layers/loss_estimator.h"
#include "whip/layers/skip_monitor.h"

namespace tandra::whip {
namespace {

TEST(SkipMonitor, ShareIsUnknownFirstAndWhenNothingMoved) {
    SkipMonitor monitor;
    EXPECT_FALSE(monitor.observe(100, 5).known);
    EXPECT_FALSE(monitor.observe(100, 5).known);
    const SkipReading reading = monitor.observe(190, 15);
    EXPECT_TRUE(reading.known);
    EXPECT_FLOAT_EQ(reading.percent, 10);
}

TEST(SkipMonitor, TriggersOnTheThirdSecondOverTheThresholdAndCoolsDown) {
    SkipMonitor monitor;
    monitor.observe(0, 0);
    uint64_t encoded = 0, skipped = 0;
    const auto second = [&](uint64_t e, uint64_t s) {
        encoded += e;
        skipped += s;
        return monitor.observe(encoded, skipped);
    };
    EXPECT_FALSE(second(27, 3).trigger);
    EXPECT_FALSE(second(27, 3).trigger);
    EXPECT_TRUE(second(27, 3).trigger);
    monitor.cooldown = 2;
    monitor.consecutive = 0;
    EXPECT_FALSE(second(27, 3).trigger);
    EXPECT_FALSE(second(27, 3).trigger);
    EXPECT_EQ(monitor.cooldown, 0u);
    EXPECT_FALSE(second(27, 3).trigger);
    EXPECT_FALSE(second(30, 0).trigger);  // a good second starts the count again
    EXPECT_EQ(monitor.consecutive, 0u);
}

TEST(SkipMonitor, StrictThresholdIsTwoPercent) {
    SkipMonitor monitor;
    monitor.strict = true;
    monitor.observe(0, 0);
    for (int i = 1; i <= 3; ++i) {
        const SkipReading reading = monitor.observe(97u * i, 3u * i);
        EXPECT_EQ(reading.trigger, i == 3);
    }
}

TEST(LossEstimator, SmoothsTheFractionLostBetweenReports) {
    LossEstimator estimator;
    estimator.update(0, 1000);
    EXPECT_FALSE(estimator.has_smoothed);
    estimator.update(10, 1100);  // 10 of 100
    EXPECT_FLOAT_EQ(estimator.smoothed, 0.1f);
    estimator.update(10, 1200);  // none of 100
    EXPECT_FLOAT_EQ(estimator.smoothed, 0.07f);
}

TEST(LossEstimator, NegativeLossCountsNothingAndARepeatedSequenceChangesNothing) {
    LossEstimator estimator;
    estimator.update(20, 1000);
    EXPECT_EQ(estimator.update(0xFFFFFF, 1100), -1);  // 24-bit -1: the loss went down
    EXPECT_FLOAT_EQ(estimator.smoothed, 0);
    estimator.update(500, 1100);  // same sequence: no fraction, the report is not taken
    EXPECT_EQ(estimator.previous_loss, -1);
    estimator.update(300, 1200);  // far more lost than received: at most 1
    EXPECT_FLOAT_EQ(estimator.smoothed, 0.3f);
}

}  // namespace
}  // namespace tandra::whip
