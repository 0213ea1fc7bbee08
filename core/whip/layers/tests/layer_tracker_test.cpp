#include "whip/layers/layer_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tandra::whip {
namespace {

// A tick of a calm machine with a measured share.
std::vector<LayerEvent> calm_tick(LayerTracker& tracker) { return tick(tracker, 0, 10, true, 0); }

TEST(LayerTracker, ShedsFromTheLowestQualityAndNeverTheFullOne) {
    LayerTracker tracker = new_layer_tracker(3, false);
    EXPECT_EQ(shed_one(tracker, ShedReason::cpu, 90)->layer, 2u);
    EXPECT_EQ(shed_one(tracker, ShedReason::cpu, 90)->layer, 1u);
    tracker.skip_count = 1;
    tracker.calm_count = 4;
    EXPECT_FALSE(shed_one(tracker, ShedReason::cpu, 90));
    EXPECT_EQ(tracker.active, (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(tracker.skip_count, 1u);  // a request with nothing to shed changes no count
    EXPECT_EQ(tracker.calm_count, 4u);
    EXPECT_EQ(layer_summary(tracker), "1 of 3 layers active");
}

struct SkipCase {
    bool strict;
    float percent;
    bool sheds_on_second_tick;
};

class LayerTrackerSkipped : public testing::TestWithParam<SkipCase> {};

TEST_P(LayerTrackerSkipped, TwoTicksOverTheThresholdShedOneLayer) {
    const SkipCase& c = GetParam();
    LayerTracker tracker = new_layer_tracker(3, c.strict);
    EXPECT_TRUE(tick(tracker, 0, 10, true, c.percent).empty());
    const std::vector<LayerEvent> events = tick(tracker, 0, 10, true, c.percent);
    if (!c.sheds_on_second_tick) {
        EXPECT_TRUE(events.empty());
        return;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (LayerEvent{ShedReason::skipped, c.percent, 2, false}));
    EXPECT_EQ(tracker.skip_count, 0u);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, LayerTrackerSkipped,
                         testing::Values(SkipCase{false, 6, true}, SkipCase{false, 5, false},
                                         SkipCase{true, 3, true}, SkipCase{true, 2, false}));

TEST(LayerTracker, HeldTrackerLeavesTheSkippedRuleToItsCaller) {
    LayerTracker tracker = new_layer_tracker(2, false);
    tracker.hold = true;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(tick(tracker, 0, 10, true, 50).empty());
}

TEST(LayerTracker, ProcessorOverloadShedsOnTheFifthTickInARow) {
    LayerTracker tracker = new_layer_tracker(3, false);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(tick(tracker, 0, 86, false, 0).empty());
    EXPECT_TRUE(tick(tracker, 0, 85, false, 0).empty());  // starts the count again
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(tick(tracker, 0, 86, false, 0).empty());
    const std::vector<LayerEvent> events = tick(tracker, 0, 86, false, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (LayerEvent{ShedReason::cpu, 86, 2, false}));
}

TEST(LayerTracker, LossOverThreePercentShedsOnTheFifthTick) {
    LayerTracker tracker = new_layer_tracker(2, false);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(tick(tracker, 4, 10, false, 0).empty());
    const std::vector<LayerEvent> events = tick(tracker, 4, 10, false, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].reason, ShedReason::loss);
}

TEST(LayerTracker, RestoreWaitDoublesWhenARestoredLayerIsShedSoonAndResetsAfterAWholeWait) {
    LayerTracker tracker = new_layer_tracker(2, false);
    ASSERT_TRUE(shed_one(tracker, ShedReason::cpu, 90));
    for (int i = 0; i < 29; ++i) EXPECT_TRUE(calm_tick(tracker).empty());
    std::vector<LayerEvent> events = calm_tick(tracker);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (LayerEvent{ShedReason::restored, 0, 1, true}));
    EXPECT_EQ(layer_summary(tracker), "All layers healthy");

    // Shed again within six ticks: the wait doubles, each time, up to 180.
    const uint32_t waits[] = {60, 120, 180, 180};
    for (const uint32_t wait : waits) {
        calm_tick(tracker);
        ASSERT_TRUE(shed_one(tracker, ShedReason::cpu, 90));
        EXPECT_EQ(tracker.restore_wait, wait);
        for (uint32_t i = 0; i + 1 < wait; ++i) ASSERT_TRUE(calm_tick(tracker).empty());
        ASSERT_EQ(calm_tick(tracker).size(), 1u);
    }
    // A restore that holds for the whole wait sets it back to 30.
    for (int i = 0; i < 180; ++i) calm_tick(tracker);
    EXPECT_EQ(tracker.restore_wait, 30u);
    EXPECT_EQ(tracker.restore_state, 0u);
}

TEST(LayerTracker, AShedLongAfterARestoreKeepsTheWait) {
    LayerTracker tracker = new_layer_tracker(2, false);
    shed_one(tracker, ShedReason::cpu, 90);
    for (int i = 0; i < 30; ++i) calm_tick(tracker);
    for (int i = 0; i < 7; ++i) tick(tracker, 0, 70, true, 0);  // neither calm nor overloaded
    shed_one(tracker, ShedReason::cpu, 90);
    EXPECT_EQ(tracker.restore_wait, 30u);
}

TEST(LayerTracker, AnUnknownShareIsNeverCalm) {
    LayerTracker tracker = new_layer_tracker(2, false);
    shed_one(tracker, ShedReason::cpu, 90);
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(tick(tracker, 0, 10, false, 0).empty());
    EXPECT_EQ(tracker.calm_count, 0u);
}

TEST(LayerTracker, SummaryOfOneOrNoLayers) {
    EXPECT_EQ(layer_summary(new_layer_tracker(1, false)), "Single quality");
    EXPECT_EQ(layer_summary(new_layer_tracker(0, false)), "All layers healthy");
    LayerTracker single = new_layer_tracker(1, false);
    EXPECT_TRUE(tick(single, 50, 99, true, 50).empty());
}

}  // namespace
}  // namespace tandra::whip

namespace tandra::whip {
namespace {

TEST(LayerTrackerTick, ShedsOfOneTickComeInOrderAndOnlyTheFirstDoublesTheWait) {
    LayerTracker tracker = new_layer_tracker(4, false);
    ASSERT_TRUE(shed_one(tracker, ShedReason::cpu, 90));
    for (int i = 0; i < 30; ++i) tick(tracker, 0, 10, true, 0);
    ASSERT_EQ(tracker.restore_state, 1u);
    tracker.skip_count = 1;
    tracker.cpu_count = 4;
    tracker.loss_count = 4;
    const std::vector<LayerEvent> events = tick(tracker, 4, 90, true, 6);
    EXPECT_EQ(events, (std::vector<LayerEvent>{{ShedReason::skipped, 6, 3, false},
                                               {ShedReason::cpu, 90, 2, false},
                                               {ShedReason::loss, 4, 1, false}}));
    EXPECT_EQ(tracker.restore_wait, 60u);
    EXPECT_EQ(tracker.restore_state, 0u);
    EXPECT_EQ(tracker.skip_count, 0u);
    EXPECT_EQ(tracker.cpu_count, 0u);
    EXPECT_EQ(tracker.loss_count, 0u);
}

TEST(LayerTrackerTick, CountsStayWhenNothingIsLeftToShed) {
    LayerTracker tracker = new_layer_tracker(2, false);
    ASSERT_TRUE(shed_one(tracker, ShedReason::cpu, 90));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(tick(tracker, 0, 10, true, 10).empty());
    EXPECT_EQ(tracker.skip_count, 3u);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(tick(tracker, 0, 90, false, 0).empty());
    EXPECT_EQ(tracker.cpu_count, 6u);
}

TEST(LayerTrackerTick, LossAtThreePercentOrBelowStartsTheCountAgain) {
    LayerTracker tracker = new_layer_tracker(2, false);
    for (int i = 0; i < 4; ++i) tick(tracker, 5, 10, true, 0);
    EXPECT_EQ(tracker.loss_count, 4u);
    tick(tracker, 3, 10, false, 0);  // an unknown share resets it too
    EXPECT_EQ(tracker.loss_count, 0u);
    for (int i = 0; i < 4; ++i) tick(tracker, 5, 10, true, 0);
    tick(tracker, 2, 10, true, 0);
    EXPECT_EQ(tracker.loss_count, 0u);
}

TEST(LayerTrackerTick, AShareThatIsNegativeOrNotANumberIsNotCalm) {
    LayerTracker tracker = new_layer_tracker(2, false);
    shed_one(tracker, ShedReason::cpu, 90);
    tracker.calm_count = 29;
    EXPECT_TRUE(tick(tracker, 0, 10, true, -1).empty());
    EXPECT_EQ(tracker.calm_count, 0u);
    tracker.calm_count = 29;
    EXPECT_TRUE(tick(tracker, 0, 10, true, std::nanf("")).empty());
    EXPECT_EQ(tracker.calm_count, 0u);
}

TEST(LayerTrackerTick, CalmWithNothingShedKeepsCounting) {
    LayerTracker tracker = new_layer_tracker(3, false);
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(tick(tracker, 0, 10, true, 0).empty());
    EXPECT_EQ(tracker.calm_count, 40u);
    // A shed sets it back, so the restore still waits its whole wait.
    ASSERT_TRUE(shed_one(tracker, ShedReason::loss, 5));
    EXPECT_EQ(tracker.calm_count, 0u);
    for (int i = 0; i < 29; ++i) EXPECT_TRUE(tick(tracker, 0, 10, true, 0).empty());
    EXPECT_EQ(tick(tracker, 0, 10, true, 0).size(), 1u);
}

TEST(LayerTrackerTick, TheBestShedLayerComesBackFirst) {
    LayerTracker tracker = new_layer_tracker(3, false);
    shed_one(tracker, ShedReason::cpu, 90);
    shed_one(tracker, ShedReason::cpu, 90);
    std::vector<LayerEvent> restored;
    for (int i = 0; i < 30 + 30; ++i) {
        for (const LayerEvent& e : tick(tracker, 0, 10, true, 0)) restored.push_back(e);
    }
    EXPECT_EQ(restored, (std::vector<LayerEvent>{{ShedReason::restored, 0, 1, true},
                                                 {ShedReason::restored, 0, 2, true}}));
    EXPECT_EQ(layer_summary(tracker), "All layers healthy");
}

TEST(LayerTrackerTick, AHeldTrackerLeavesTheSkipCountAlone) {
    LayerTracker tracker = new_layer_tracker(3, false);
    tracker.skip_count = 1;
    tracker.hold = true;
    tick(tracker, 0, 10, true, 0);
    EXPECT_EQ(tracker.skip_count, 1u);
    tracker.hold = false;
    tick(tracker, 0, 10, false, 0);  // unknown share: left alone as well
    EXPECT_EQ(tracker.skip_count, 1u);
    tick(tracker, 0, 10, true, 0);
    EXPECT_EQ(tracker.skip_count, 0u);
}

}  // namespace
}  // namespace tandra::whip
