// The stream-info banner check: its wait gives up at its limit and sees a condition that comes
// true, and the hook in the real program under an X server passes every check with the test
// hooks on and is refused without them.

#include <gtest/gtest.h>

#include <QTimer>

#include "selftest/hooks/live/stream_info_banner_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(BannerWait, AConditionNeverTrueEndsFalseAndOneThatComesTrueIsSeen) {
    EXPECT_FALSE(waitForCondition([] { return false; }, 50));
    bool flipped = false;
    QTimer::singleShot(0, [&flipped] { flipped = true; });
    // The bound is only there for a hang: the timer's event is handled by the wait's own passes.
    EXPECT_TRUE(waitForCondition([&flipped] { return flipped; }, 60000));
}

TEST(BannerRuns, EveryCheckPassesWithTheHooksOnAndTheRunIsRefusedWithoutThem) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded refused = studio.run({"--stream-info-banner-test"});
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 2) << refused.output.toStdString();
    EXPECT_TRUE(refused.output.contains(QStringLiteral("banner-test: needs TANDRA_TEST_HOOKS"))) << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains(QStringLiteral("banner-test ok:"))) << refused.output.toStdString();

    QProcessEnvironment env = studio.environment();
    env.insert("TANDRA_TEST_HOOKS", "1");
    const StudioEnded ended = studio.run({"--stream-info-banner-test"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(QStringLiteral("banner-test: all passed"))) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains(QStringLiteral("banner-test FAILED:"))) << ended.output.toStdString();
    for (const char* label :
         {"banner-test ok: the record is shown: Day 1", "banner-test ok: typed: My own title",
          "banner-test ok: the banner shows within the refresh (1 s)", "banner-test ok: \"Use theirs\" is offered",
          "banner-test ok: \"Use theirs\" takes Twitch's title: Day 2 from Twitch", "banner-test ok: the X closes it",
          "banner-test ok: keep mine: the person's text stays after the next refresh: Mine again",
          "banner-test ok: saved; filled again: Mine again",
          "banner-test ok: not mid-edit: the change is shown at once: Day 4 from Twitch",
          "banner-test ok: with the note, and no \"Use theirs\""}) {
        EXPECT_TRUE(ended.output.contains(QString::fromUtf8(label))) << label << "\n" << ended.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
