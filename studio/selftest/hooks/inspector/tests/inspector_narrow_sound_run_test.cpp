// The inspector's narrow check on a text and the sound kinds, and a kind it doesn't add.

#include "selftest/hooks/inspector/tests/narrow_sweep_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(InspectorNarrowRuns, PagesOfATextAndOfSoundFitEveryNarrowWidth) {
    testing::expectNarrowPagesFit(testing::narrowKindsOf("words and sound"));
}

TEST(InspectorNarrowRuns, AKindTheCheckDoesNotAddIsAFailureBeforeAnyPage) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run(
        {"--inspector-narrow", studio.scratch("pictures/narrow"), "--inspector-narrow-kinds", "tandra.nothing"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 1) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("inspector-narrow: FAIL tandra.nothing is not a kind this check adds\n"))
        << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains(" px type ")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
