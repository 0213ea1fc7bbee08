// Theme Studio's scrub hook's watch for a person in the real program under an X server the test
// starts: with nobody scrubbing it reads the same values before and after its waits and leaves no
// field focused.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ThemeScrubGestures, UnscrubbedByHandTheFieldsReadTheSameAfterTheWait) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--theme-studio-scrub", "hand"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QString& output = ended.output;
    const QRegularExpressionMatch inspector =
        QRegularExpression("theme-studio-scrub: hand inspector (.*) at \\d+,\\d+ in \"[^\"]*\" value (-?\\d+)\\n").match(output);
    const QRegularExpressionMatch inspectorNow =
        QRegularExpression("theme-studio-scrub: hand inspector now (-?\\d+) focus (true|false)").match(output);
    ASSERT_TRUE(inspectorNow.hasMatch()) << output.toStdString();
    if (inspector.hasMatch()) {
        EXPECT_EQ(inspectorNow.captured(1), inspector.captured(2));
    } else {
        EXPECT_TRUE(output.contains("theme-studio-scrub: hand inspector none")) << output.toStdString();
    }
    EXPECT_EQ(inspectorNow.captured(2), "false");
    const QRegularExpressionMatch body =
        QRegularExpression("theme-studio-scrub: hand body at \\d+,\\d+ in \"Theme Studio[^\"]*\" value ([0-9.]+)").match(output);
    const QRegularExpressionMatch bodyNow =
        QRegularExpression("theme-studio-scrub: hand body now ([0-9.]+) focus (true|false) app ([0-9.]+)").match(output);
    ASSERT_TRUE(body.hasMatch()) << output.toStdString();
    ASSERT_TRUE(bodyNow.hasMatch()) << output.toStdString();
    EXPECT_EQ(bodyNow.captured(1), body.captured(1));
    EXPECT_EQ(bodyNow.captured(2), "false");
    EXPECT_EQ(bodyNow.captured(3).toDouble(), body.captured(1).toDouble());
}

}  // namespace
}  // namespace tandra::selftest
