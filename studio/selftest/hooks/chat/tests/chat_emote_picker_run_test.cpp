// The emote picker hook: when its poll searches and when it hovers, and the picker opened from
// the chat dock of a replayed run under an X server and pictured on its own.

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/hooks/chat/chat_emote_picker_hook.h"
#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// Settled emotes move the poll on at once; unsettled ones after half the wait, then the whole.
TEST(EmotePickerPoll, ThePollMovesOnWhenThePickerSettlesOrItsWaitRunsOut) {
    const struct {
        int phase;
        bool settled;
        qint64 waitedMs;
        int next;
    } cases[] = {
        {0, false, 4500, 0}, {0, false, 4501, 1}, {0, true, 0, 1},   {1, false, 9000, 1},
        {1, false, 9001, 2}, {1, true, 300, 2},   {2, false, 0, 2},  {2, true, 99999, 2},
    };
    for (const auto& tick : cases) {
        EXPECT_EQ(nextPickerPhase(tick.phase, tick.settled, tick.waitedMs, 9000), tick.next)
            << tick.phase << " " << tick.settled << " " << tick.waitedMs;
    }
}

TEST(EmotePickerRuns, ThePickerIsPicturedAloneWithOrWithoutItsSearchAndHovers) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString replay = studio.scratch("replay.jsonl");
    const QString late = studio.scratch("late.jsonl");
    ASSERT_TRUE(testing::writeFile(replay, testing::replayedMessage(1, "ann", "early row")));
    ASSERT_TRUE(testing::writeFile(late, testing::replayedMessage(2, "bo", "late row")));
    const QList<QStringList> options{
        {},
        {"--chat-late", late, "--emote-search", "smile", "--emote-all", "--emote-focus", "--emote-hover", "0",
         "--rail-hover", "0", "--picker-section", "recent"},
    };
    int run = 0;
    for (const QStringList& given : options) {
        SCOPED_TRACE(given.join(' ').toStdString());
        const QString picture = studio.scratch(QStringLiteral("picker-%1.png").arg(++run));
        const StudioEnded ended =
            studio.run(QStringList{"--chat-replay", replay, "--snapshot", picture, "--chat-emote-picker"} + given);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("emote picker:")) << ended.output.toStdString();
        const QImage written(picture);
        ASSERT_FALSE(written.isNull());
        EXPECT_LT(written.width(), 800) << "the picker, not the window";
    }
}

}  // namespace
}  // namespace tandra::selftest
