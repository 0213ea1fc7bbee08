// The chat bench's line from what it measured (a hand-made record, so every number is known),
// and the bench in a replayed run under an X server: 0 seconds runs one, the line has its form
// and the window's picture ends the run.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include "selftest/hooks/chat/chat_bench_hook.h"
#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

constexpr qint64 kBenchMs = 1000000;

TEST(ChatBenchLine, RatesGapsAndShareComeFromTheTotals) {
    BenchTotals totals;
    totals.elapsedNs = 2000 * kBenchMs;
    totals.dockPaints = 8;
    totals.dockPaintNs = 30 * kBenchMs;
    // Gaps of 10, 20, 30 and 100 ms: the middle one by index is the third of four.
    totals.previewFrameNs = {100 * kBenchMs, 110 * kBenchMs, 130 * kBenchMs, 160 * kBenchMs, 260 * kBenchMs};
    totals.longestStallNs = 42 * kBenchMs + kBenchMs / 2;
    totals.processCpuNs = 1500 * kBenchMs;
    EXPECT_EQ(benchLine(totals),
              "chat-bench: 2.0 s | dock repaints 4.0/s, 15.0 ms/s on the UI thread (3.75 ms each) | preview 2.5 "
              "frames/s, gap p50 30.0 ms p95 100.0 ms max 100.0 ms | UI thread longest stall 42.5 ms | process CPU 75%");

    // Nothing painted: zeros, never a division by nothing.
    BenchTotals idle;
    idle.elapsedNs = 1000 * kBenchMs;
    idle.previewFrameNs = {5 * kBenchMs};
    EXPECT_EQ(benchLine(idle),
              "chat-bench: 1.0 s | dock repaints 0.0/s, 0.0 ms/s on the UI thread (0.00 ms each) | preview 1.0 "
              "frames/s, gap p50 0.0 ms p95 0.0 ms max 0.0 ms | UI thread longest stall 0.0 ms | process CPU 0%");
}

TEST(ChatBenchRuns, ZeroSecondsBenchesOneAndTheWindowIsPictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString replay = studio.scratch("replay.jsonl");
    ASSERT_TRUE(testing::writeFile(replay, testing::replayedMessage(1, "ann", "paint me")));
    const QString picture = studio.scratch("bench.png");
    const StudioEnded ended = studio.run({"--chat-replay", replay, "--snapshot", picture, "--chat-bench", "0"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    static const QRegularExpression line(
        R"(chat-bench: (\d+\.\d) s \| dock repaints \d+\.\d/s, \d+\.\d ms/s on the UI thread \(\d+\.\d\d ms each\) \| )"
        R"(preview \d+\.\d frames/s, gap p50 \d+\.\d ms p95 \d+\.\d ms max \d+\.\d ms \| UI thread longest stall )"
        R"(\d+\.\d ms \| process CPU \d+%\n)");
    const QRegularExpressionMatch match = line.match(ended.output);
    ASSERT_TRUE(match.hasMatch()) << ended.output.toStdString();
    EXPECT_GE(match.captured(1).toDouble(), 1.0);
    EXPECT_FALSE(QImage(picture).isNull());
}

}  // namespace
}  // namespace tandra::selftest
