// The end-stream check refuses before going anywhere: fewer than three ports end the run with 5
// and no check line, and without a collection named on the command line it never goes live on
// the user's own (2).

#include <gtest/gtest.h>

#include "selftest/hooks/live/end_stream_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(EndStreamRefusals, TheValueGivesThreePortsAtMostWithEmptyPartsDropped) {
    EXPECT_EQ(endStreamPorts("1935,,1936,1937,1938"), QStringList({"1935", "1936", "1937"}));
    EXPECT_EQ(endStreamPorts(",1935,1936,"), QStringList({"1935", "1936"}));
}

TEST(EndStreamRefusals, TooFewPortsEndWithFiveAndAnUnnamedCollectionWithTwo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded few = studio.run({"--end-stream-test", "1935,,1936"});
    ASSERT_TRUE(few.finished) << few.output.toStdString();
    EXPECT_EQ(few.code, 5) << few.output.toStdString();
    EXPECT_FALSE(few.output.contains("end-stream-test:")) << few.output.toStdString();

    const StudioEnded own = studio.run({"--end-stream-test", "1935,1936,1937"}, false);
    ASSERT_TRUE(own.finished) << own.output.toStdString();
    EXPECT_EQ(own.code, 2) << own.output.toStdString();
    EXPECT_TRUE(own.output.contains("end-stream-test: needs a collection named on the command line"))
        << own.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
