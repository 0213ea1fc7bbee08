// The bleed board: published levels, the loudest other microphone, the hold and fall of a level,
// stale and released slots.

#include <gtest/gtest.h>

#include <cmath>

#include "avatar/lipsync/bleed_board.h"

namespace tandra::avatar {
namespace {

TEST(BleedBoard, AQuieterMicrophoneRestsWhileALouderOneTalks) {
    BleedBoard board;
    BleedSlot a = *claim_bleed_slot(board);
    EXPECT_TRUE(std::isinf(observe_bleed(a, -30, 6, 1000)));  // alone
    BleedSlot b = *claim_bleed_slot(board);
    EXPECT_EQ(observe_bleed(b, -45, 6, 1000), -36);
    EXPECT_EQ(observe_bleed(a, -30, 6, 1000), -51);
    EXPECT_TRUE(std::isinf(observe_bleed(b, -45, 0, 1000)));  // off, but still published
    EXPECT_EQ(observe_bleed(a, -30, 6, 1010), -51);
    // Stale after 120 ms.
    EXPECT_EQ(observe_bleed(a, -30, 6, 1120), -51);
    EXPECT_TRUE(std::isinf(observe_bleed(a, -30, 6, 1121)));
    release_bleed_slot(b);
    BleedSlot again = *claim_bleed_slot(board);
    EXPECT_EQ(again.index, b.index);
    EXPECT_TRUE(std::isinf(observe_bleed(a, -30, 6, 1122)));  // claimed, nothing published yet
}

TEST(BleedBoard, ABurstIsHeldTwelveBlocksThenFallsTwoDecibelsABlock) {
    BleedBoard board;
    BleedSlot s = *claim_bleed_slot(board);
    observe_bleed(s, -20, 6, 1);
    for (int i = 0; i < 12; ++i) {
        observe_bleed(s, -60, 6, 1);
        EXPECT_EQ(s.held_db, -20) << i;
    }
    observe_bleed(s, -60, 6, 1);
    EXPECT_EQ(s.held_db, -22);
    for (int i = 0; i < 30; ++i) {
        observe_bleed(s, -60, 6, 1);
    }
    EXPECT_EQ(s.held_db, -60);
}

TEST(BleedBoard, ThirtyTwoSlotsAtMost) {
    BleedBoard board;
    for (size_t i = 0; i < bleed_slots; ++i) {
        ASSERT_TRUE(claim_bleed_slot(board));
    }
    EXPECT_FALSE(claim_bleed_slot(board));
    EXPECT_GE(bleed_board_time(), 1u);
}

}  // namespace
}  // namespace tandra::avatar
