// The menu of a replayed chat row, asked for as a right click would under an X server: the first
// row holding the text is the one, its menu pictured, or one of its entries chosen and the dialog
// it opens pictured; no row holding the text ends the run with 6.

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::replayedMessage;
using testing::StudioEnded;
using testing::StudioRun;

TEST(ChatMenuRuns, TheFirstRowHoldingTheTextGivesItsMenuOrTheDialogOfAnEntry) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // Both rows hold "needle"; only the second one's author can be banned.
    const QString replay = studio.scratch("replay.jsonl");
    ASSERT_TRUE(testing::writeFile(replay, replayedMessage(1, "ann", "needle in my own row", true) +
                                               replayedMessage(2, "bo", "a needle from bo")));
    const struct {
        QStringList arguments;
        int code;
        int widestPicture;  // 0: no picture
    } cases[] = {
        {{"--chat-menu", "needle"}, 0, 600},
        {{"--chat-menu", "Needle"}, 6, 0},  // the text's case counts
        // The first row is the studio's own: no ban entry, so no dialog.
        {{"--chat-menu", "needle", "--chat-menu-pick", "Ban"}, 3, 0},
        {{"--chat-menu", "a needle", "--chat-menu-pick", "Ban"}, 0, 800},
    };
    int run = 0;
    for (const auto& menu : cases) {
        SCOPED_TRACE(menu.arguments.join(' ').toStdString());
        const QString picture = studio.scratch(QStringLiteral("menu-%1.png").arg(++run));
        const StudioEnded ended =
            studio.run(QStringList{"--chat-replay", replay, "--snapshot", picture} + menu.arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, menu.code) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("chat-replay: injected 2\n")) << ended.output.toStdString();
        const QImage written(picture);
        if (menu.widestPicture == 0) {
            EXPECT_TRUE(written.isNull());
        } else {
            ASSERT_FALSE(written.isNull());
            EXPECT_LT(written.width(), menu.widestPicture) << "the menu or the dialog, not the window";
        }
    }
}

}  // namespace
}  // namespace tandra::selftest
