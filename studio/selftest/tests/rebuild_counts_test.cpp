// The rebuild tally as the hooks read it around a measured step: cleared, counted, looked up
// without inserting, names told apart by letter case.

#include <gtest/gtest.h>

#include "panels/rebuild_counts.h"

namespace tandra {
namespace {

TEST(RebuildTally, AStepReadsOnlyWhatWasCountedSinceTheClearing) {
    rebuildCounts().clear();
    rebuildCounts().clear();  // clearing an empty tally is harmless
    EXPECT_EQ(rebuildCounts().value("mixer"), 0);
    EXPECT_TRUE(rebuildCounts().isEmpty()) << "a look-up inserted an entry";
    countRebuild(rebuildKeys::mixer);
    countRebuild(rebuildKeys::mixer);
    countRebuild("Mixer");
    EXPECT_EQ(rebuildCounts().value("mixer"), 2);
    EXPECT_EQ(rebuildCounts().value("Mixer"), 1) << "\"Mixer\" and \"mixer\" are different counters";
    EXPECT_EQ(&rebuildCounts(), &rebuildCounts());
    rebuildCounts().clear();
    EXPECT_EQ(rebuildCounts().value("mixer"), 0);
    countRebuild(rebuildKeys::mixer);
    EXPECT_EQ(rebuildCounts().value("mixer"), 1) << "the first rebuild after a clearing";
}

}  // namespace
}  // namespace tandra
