// The detector fires check in the real program under an X server: a video showing the "also"
// picture fires the detector and every line of the check holds; a folder without the "also"
// picture stops it after the file lines, the switch without its folder ends the run before
// anything opens, and a collection nobody named is never edited.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

#include "selftest/hooks/automation/detect_fires_check.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(DetectFiresLines, OkAndFailShareTheirWidthAndOnlyFailuresCount) {
    int failures = 0;
    EXPECT_EQ(firesReportLine(true, "with a list", failures), "detect-fires: ok    with a list");
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(firesReportLine(false, "with a list", failures), "detect-fires: FAIL  with a list");
    EXPECT_EQ(failures, 1);
}

// 10-pixel blocks of black and white drawn from the seed: pictures of different seeds don't match.
void drawBlocks(QPainter& painter, const QRect& area, quint32 seed) {
    QRandomGenerator random(seed);
    for (int y = area.top(); y < area.top() + area.height(); y += 10) {
        for (int x = area.left(); x < area.left() + area.width(); x += 10) {
            painter.fillRect(QRect(x, y, 10, 10), random.bounded(2) != 0 ? Qt::white : Qt::black);
        }
    }
}

// card.mp4 (640 x 360, grey, the "also" blocks at its place top right and other blocks at the
// detector's own place top left), ref-also.png cut from the same picture, ref-main.png blocks
// that are nowhere in it.
bool writeInputs(const QDir& folder, const QProcessEnvironment& env, bool withAlso) {
    QImage frame(640, 360, QImage::Format_RGB32);
    frame.fill(QColor(128, 128, 128));
    {
        QPainter painter(&frame);
        drawBlocks(painter, QRect(40, 30, 100, 40), 7);
        drawBlocks(painter, QRect(480, 30, 100, 40), 11);
    }
    QImage main(100, 40, QImage::Format_RGB32);
    {
        QPainter painter(&main);
        drawBlocks(painter, main.rect(), 23);
    }
    if (!frame.save(folder.filePath("frame.png")) || !main.save(folder.filePath("ref-main.png"))) {
        return false;
    }
    if (withAlso && !frame.copy(480, 30, 100, 40).save(folder.filePath("ref-also.png"))) {
        return false;
    }
    QProcess ffmpeg;
    ffmpeg.setProcessEnvironment(env);
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-y", "-loop", "1", "-framerate", "30", "-i", folder.filePath("frame.png"),
                            "-t", "2", "-pix_fmt", "yuv420p", "-crf", "12", folder.filePath("card.mp4")});
    return ffmpeg.waitForFinished(testing_support::hangLimitMs) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

QStringList checkLines(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split('\n')) {
        if (const qsizetype at = line.indexOf("detect-fires: "); at >= 0) {
            lines << line.mid(at);
        }
    }
    return lines;
}

TEST(DetectFiresRuns, TheVideoShowingTheAlsoPictureFiresAndEveryLineHolds) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    // The program picture the detector looks at is drawn by the GPU preview's renderer (llvmpipe
    // here); the CPU preview has none.
    env.remove("TANDRA_PREVIEW");
    const QDir folder(studio.scratch("fires"));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    ASSERT_TRUE(writeInputs(folder, env, true));

    const StudioEnded ended = studio.run({"--detect-fires", folder.path()}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QStringList lines = checkLines(ended.output);
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(lines.filter("detect-fires: FAIL").isEmpty()) << ended.output.toStdString();
    for (const QString& wanted : {QStringLiteral("detect-fires: ok    the fire appears in the window"),
                                  QStringLiteral("detect-fires: ok    the source by name (Card)"),
                                  QStringLiteral("detect-fires: ok    the details name the runner-up (the main picture)"),
                                  QStringLiteral("detect-fires: ok    and its two pictures"),
                                  QStringLiteral("detect-fires: ok    ticked again: on"),
                                  QStringLiteral("detect-fires: screenshot ") + folder.filePath("recent-fires.png")}) {
        EXPECT_TRUE(lines.contains(wanted)) << wanted.toStdString() << "\n" << ended.output.toStdString();
    }
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "detect-fires: ok") << ended.output.toStdString();
    EXPECT_FALSE(QImage(folder.filePath("recent-fires.png")).isNull());
}

TEST(DetectFiresRuns, AMissingPictureStopsTheCheckAndTheSwitchWantsItsFolderAndANamedCollection) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QProcessEnvironment env = studio.environment();

    // Without ref-also.png: the file lines, nothing made, 1.
    const QDir short_(studio.scratch("short"));
    ASSERT_TRUE(QDir().mkpath(short_.path()));
    ASSERT_TRUE(writeInputs(short_, env, false));
    const StudioEnded stopped = studio.run({"--detect-fires", short_.path()}, env);
    ASSERT_TRUE(stopped.finished) << stopped.output.toStdString();
    EXPECT_EQ(stopped.code, 1) << stopped.output.toStdString();
    EXPECT_EQ(checkLines(stopped.output), QStringList({"detect-fires: ok    card.mp4 is there",
                                                       "detect-fires: ok    ref-main.png is there",
                                                       "detect-fires: FAIL  ref-also.png is there"}))
        << stopped.output.toStdString();

    const StudioEnded bare = studio.run({"--detect-fires"}, env);
    ASSERT_TRUE(bare.finished) << bare.output.toStdString();
    EXPECT_EQ(bare.code, 2) << bare.output.toStdString();
    EXPECT_TRUE(checkLines(bare.output).isEmpty()) << bare.output.toStdString();

    // What the check makes stays in the collection: never the user's own one.
    const StudioEnded alone = studio.run({"--detect-fires", short_.path()}, env, false);
    ASSERT_TRUE(alone.finished) << alone.output.toStdString();
    EXPECT_EQ(alone.code, 2) << alone.output.toStdString();
    EXPECT_TRUE(alone.output.contains("detect-fires: needs a collection named on the command line"))
        << alone.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
