// A replayed run with the chat search given: the search step runs in it and the window picture
// still ends it, as no hook of its own does.

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ChatReplaySearchRuns, ASearchedRunStillEndsWithTheWindowPicture) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString replay = studio.scratch("replay.jsonl");
    ASSERT_TRUE(testing::writeFile(replay, testing::replayedMessage(1, "ann", "find the needle") +
                                               testing::replayedMessage(2, "bo", "nothing here")));
    const QString picture = studio.scratch("search.png");
    const StudioEnded ended = studio.run({"--chat-replay", replay, "--snapshot", picture, "--chat-search", "needle"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("chat-replay: injected 2\n")) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
}

}  // namespace
}  // namespace tandra::selftest
