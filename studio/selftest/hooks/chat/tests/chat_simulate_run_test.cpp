// The simulated chat of "--chat-simulate" in a replayed run: its first sample row reaches the
// chat dock, where the row menu hook finds it; 0 seconds sends nothing.

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ChatSimulateRuns, TheSampleChatReachesTheDockUnlessItRunsNoSeconds) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString empty = studio.scratch("empty.jsonl");
    ASSERT_TRUE(testing::writeFile(empty, {}));
    const struct {
        const char* seconds;
        int code;
    } cases[] = {{"30", 0}, {"0", 6}};
    for (const auto& simulated : cases) {
        SCOPED_TRACE(simulated.seconds);
        const QString picture = studio.scratch(QStringLiteral("simulated-%1.png").arg(simulated.seconds));
        // The sample chat's first row goes out as the simulation starts; the wait is room for a
        // loaded machine to start its thread.
        const StudioEnded ended = studio.run({"--chat-replay", empty, "--snapshot", picture, "--chat-simulate",
                                              simulated.seconds, "--chat-menu", "hi chat! just got here", "--wait",
                                              "3000"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, simulated.code) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("chat-replay: injected 0\n")) << ended.output.toStdString();
        EXPECT_EQ(QImage(picture).isNull(), simulated.code != 0);
    }
}

}  // namespace
}  // namespace tandra::selftest
