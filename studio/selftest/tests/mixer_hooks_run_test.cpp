// The mixer's live check in the real program under an X server: each layout of a stand-alone mixer
// follows volume, mute and monitoring changes made through the core in place and rebuilds only
// for a new source with sound; a layout it doesn't know ends the run before it starts; the watch
// of the main window's mixer tells the remote control's state and ticks once a second.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// One layout a run: each run takes a while.
void expectLiveMixer(const char* view) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--mixer-live", view});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    for (const char* check : {"the fader follows every change\n", "nothing is sent back (the model keeps -24.83 dB, has -24.83)\n",
                              "a held fader isn't pulled from under the hand\n", "nor does What viewers can mix (rebuilt 0)\n",
                              "adding a source with sound still rebuilds (rebuilt ", "its rows are new\n"}) {
        EXPECT_TRUE(ended.output.contains(QStringLiteral("mixer-live: ok   ") + check)) << check << ended.output.toStdString();
    }
    EXPECT_FALSE(ended.output.contains("mixer-live: FAIL")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("\nmixer-live: ok\n")) << ended.output.toStdString();
}

TEST(MixerHookRuns, TheRowsFollowOutsideChangesInPlace) {
    expectLiveMixer("rows");
}

TEST(MixerHookRuns, TheCompactMixerFollowsOutsideChangesInPlace) {
    expectLiveMixer("compact");
}

TEST(MixerHookRuns, TheVerticalStripsFollowOutsideChangesInPlace) {
    expectLiveMixer("vertical");
}

TEST(MixerHookRuns, ALayoutItDoesntKnowEndsTheRunWithTwo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--mixer-live", "sideways"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 2) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("mixer-live:")) << ended.output.toStdString();
}

TEST(MixerHookRuns, TheWatchTellsTheRemoteControlAndATickEverySecond) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--mixer-live", "watch", "--mixer-live-seconds", "2"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    // A running server tells its port. Whether it runs yet depends on the machine (another test's
    // studio may hold the port, or the server may still be starting), so only the form is fixed.
    static const QRegularExpression control(QStringLiteral(R"(mixer-live: control API running=([01]) port=(\d+) error=([^\n]*)\n)"));
    const QRegularExpressionMatch server = control.match(ended.output);
    ASSERT_TRUE(server.hasMatch()) << ended.output.toStdString();
    if (server.captured(1) == "1") {
        EXPECT_GT(server.captured(2).toInt(), 0) << ended.output.toStdString();
    }
    static const QRegularExpression watching(QStringLiteral(R"(mixer-live: watching for 2 s, scrolled to (\d+) of (\d+)\n)"));
    const QRegularExpressionMatch start = watching.match(ended.output);
    ASSERT_TRUE(start.hasMatch()) << ended.output.toStdString();
    EXPECT_GT(start.captured(2).toInt(), 0) << "twelve microphones scroll";
    static const QRegularExpression tick(
        QStringLiteral(R"(mixer-live: rebuilt mixer (\d+) \| scrolled to (\d+) \| Mic 1 fader at (-?\d+)\n)"));
    QStringList faders;
    for (auto match = tick.globalMatch(ended.output); match.hasNext();) {
        faders << match.next().captured(3);
    }
    // The microphones start at 0 dB, the fader's top.
    EXPECT_EQ(faders, QStringList({"1000", "1000"})) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
