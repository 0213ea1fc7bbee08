#include "whip/stack/feedback_estimate.h"

#include <gtest/gtest.h>

namespace tandra::whip {
namespace {

using namespace std::chrono_literals;
using webrtc::Instant;
using webrtc::TransportFeedback;

// Feedback on `count` packets from `first`, each arriving 1 ms after the one before; every
// `lose_every`th one lost (0: none).
TransportFeedback feedback(uint16_t first, int count, int lose_every) {
    TransportFeedback report;
    report.base_sequence = first;
    for (int i = 0; i < count; ++i) {
        const bool lost = lose_every > 0 && (i + 1) % lose_every == 0;
        report.packets.push_back({static_cast<uint16_t>(first + i), !lost, lost ? 0 : 4});
    }
    return report;
}

void send(FeedbackEstimate& estimate, uint16_t first, int count, size_t bytes) {
    for (int i = 0; i < count; ++i) {
        estimate.on_sent(static_cast<uint16_t>(first + i), bytes, Instant(1s));
    }
}

TEST(FeedbackEstimate, HeavyLossCutsTheEstimateByHalfItsShare) {
    FeedbackEstimate estimate(2'000'000, std::nullopt);
    send(estimate, 0, 100, 1000);
    const auto rate = estimate.on_feedback(feedback(0, 100, 5), Instant(2s));  // 20 % lost
    ASSERT_TRUE(rate);
    EXPECT_EQ(*rate, 1'800'000u);
}

TEST(FeedbackEstimate, LossBetweenTwoAndTenPercentHolds) {
    FeedbackEstimate estimate(2'000'000, std::nullopt);
    send(estimate, 0, 100, 1000);
    EXPECT_EQ(estimate.on_feedback(feedback(0, 100, 20), Instant(2s)), 2'000'000u);  // 5 %
}

TEST(FeedbackEstimate, WithoutLossItClimbsTowardsTheAcknowledgedRateUpToTheCeiling) {
    FeedbackEstimate estimate(500'000, 3'000'000);
    send(estimate, 0, 100, 1000);
    // 99 packets of 1000 bytes over 99 ms: 8 Mbit/s acknowledged; at most twice the estimate.
    EXPECT_EQ(estimate.on_feedback(feedback(0, 100, 0), Instant(2s)), 1'000'000u);
    send(estimate, 100, 100, 1000);
    EXPECT_EQ(estimate.on_feedback(feedback(100, 100, 0), Instant(3s)), 2'000'000u);
    send(estimate, 200, 100, 1000);
    EXPECT_EQ(estimate.on_feedback(feedback(200, 100, 0), Instant(4s)), 3'000'000u);
}

TEST(FeedbackEstimate, FeedbackOnPacketsNeverSentChangesNothing) {
    FeedbackEstimate estimate(1'000'000, std::nullopt);
    EXPECT_EQ(estimate.on_feedback(feedback(500, 10, 0), Instant(2s)), std::nullopt);
    EXPECT_EQ(estimate.estimate(), 1'000'000u);
}

TEST(FeedbackEstimate, TheEstimateNeverFallsBelowItsFloorAndResetsWhenAsked) {
    FeedbackEstimate estimate(120'000, std::nullopt);
    for (int round = 0; round < 10; ++round) {
        const uint16_t first = static_cast<uint16_t>(round * 10);
        send(estimate, first, 10, 1000);
        estimate.on_feedback(feedback(first, 10, 2), Instant(2s));  // half lost
    }
    EXPECT_EQ(estimate.estimate(), lowest_estimate_bps);
    estimate.reset(20'000'000);
    EXPECT_EQ(estimate.estimate(), 20'000'000u);
}

TEST(FeedbackEstimate, OnlyTheNewestPacketsAreRemembered) {
    FeedbackEstimate estimate(1'000'000, std::nullopt);
    send(estimate, 0, 20000, 100);
    EXPECT_EQ(estimate.remembered(), 8192u);
}

}  // namespace
}  // namespace tandra::whip
