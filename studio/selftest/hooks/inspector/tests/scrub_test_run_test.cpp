// The number-field scrub in a picture run of the real program under an X server: over a text
// layer picked by name the window offers no whole-number field to drag across, which the run
// tells and ends with 5.

#include <gtest/gtest.h>

#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ScrubTestRuns, WithoutAWholeNumberFieldTheRunEndsWithFive) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        CoreClient core;
        QString error;
        ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
        const QJsonArray commands = newSourceValues(core, QStringLiteral("tandra.text"), QStringLiteral("Title"), {}, false, {});
        ASSERT_TRUE(core.transact("Add Title", commands));
        ASSERT_TRUE(core.saveNow(testing_support::hangLimitMs));
    }
    const StudioEnded ended =
        studio.run({"--scrub-test", "120", "--select", "Title", "--snapshot", studio.scratch("scrub.png")});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 5) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("scrub-test: no number field\n")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
