// The projector check in the real program on an X server of one 3200 x 1080 screen that the test
// starts and splits, with RandR monitors, into "HDMI-1" (1920 x 1080) and "DP-2" (1280 x 1024, to
// its right): with both every verification holds; with HDMI-1 alone the monitor count fails and
// the run ends there. The check's lines and colour classes are tried on their own first.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "selftest/hooks/preview/projector_check.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "testing/xvfb_server.h"

namespace tandra::selftest {
namespace {

using testing::expectPictures;
using testing::StudioEnded;
using testing::StudioRun;

TEST(ProjectorCheck, LinesAndColourClassesReadAsTheReportSaysThem) {
    EXPECT_EQ(projectorLine(true, "it shows"), "projectors: ok    it shows");
    EXPECT_EQ(projectorLine(false, "it shows"), "projectors: FAIL  it shows");
    EXPECT_EQ(projectorRgb(QColor(1, 22, 255)), "rgb(1, 22, 255)");
    const struct {
        QColor colour;
        bool red, blue, green, black;
    } cases[] = {
        {QColor(255, 0, 0), true, false, false, false},    {QColor(200, 0, 0), false, false, false, false},
        {QColor(10, 20, 240), false, true, false, false},  {QColor(50, 0, 255), false, false, false, false},
        {QColor(0, 151, 59), false, false, true, false},   {QColor(60, 255, 0), false, false, false, false},
        {QColor(11, 11, 11), false, false, false, true},   {QColor(0, 12, 0), false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(projectorRgb(c.colour).toStdString());
        EXPECT_EQ(projectorRed(c.colour), c.red);
        EXPECT_EQ(projectorBlue(c.colour), c.blue);
        EXPECT_EQ(projectorGreen(c.colour), c.green);
        EXPECT_EQ(projectorBlack(c.colour), c.black);
    }
}

// Runs a tool against the display; its exit code (-1 when it didn't run).
int runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(testing_support::hangLimitMs) || tool.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return tool.exitCode();
}

TEST(ProjectorCheck, TwoNamedMonitorsHoldEveryVerificationAndOneFailsTheCount) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ::tandra::testing::XvfbServer wide("3200x1080x24");
    ASSERT_FALSE(wide.name().empty()) << ::tandra::testing::XvfbServer::missing();
    QProcessEnvironment env = studio.environment();
    env.insert("DISPLAY", QString::fromStdString(wide.name()));
    // Projectors are pictures of the renderer (llvmpipe here), which the canvas-only preview lacks.
    // The check samples the pictures the windows paint, so the renderer hands them over rather
    // than presenting into the windows itself.
    env.remove("TANDRA_PREVIEW");
    env.insert("TANDRA_PREVIEW_PRESENT", "0");
    // HDMI-1 takes the screen's one output, so no third monitor stays behind for the whole screen.
    ASSERT_EQ(runTool("xrandr", {"--setmonitor", "HDMI-1", "1920/508x1080/286+0+0", "screen"}, env), 0);
    ASSERT_EQ(runTool("xrandr", {"--setmonitor", "DP-2", "1280/338x1024/271+1920+0", "none"}, env), 0);
    const QString folder = studio.scratch("pictures/projectors");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(runTool("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=0x00ff00:s=640x480:r=30",
                                 // a little noise: every frame differs, the middle stays green
                                 "-vf", "noise=alls=20:allf=t", "-t", "3", "-pix_fmt", "yuv420p", QDir(folder).filePath("card.mp4")},
                      env),
              0);

    const StudioEnded ended = studio.run({"--projectors", folder}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const std::string output = ended.output.toStdString();
    // Every verification holds, the off-air video's source projector getting its new pictures
    // among them ("its frames keep coming"): no line fails and the run ends with 0.
    for (const QString& line : ended.output.split('\n')) {
        EXPECT_FALSE(line.contains("projectors: FAIL")) << line.toStdString() << "\n" << output;
    }
    for (const char* line : {
             "projectors: ok    the renderer is up for projectors",
             "projectors: ok    two stand-in monitors, HDMI-1 and DP-2 (2)",
             "projectors: ok    monitors named by name and size: \"HDMI-1 (1920 × 1080)\", \"DP-2 (1280 × 1024)\"",
             "projectors: ok    a nested scene's menu: Fullscreen projector ▸ HDMI-1 (1920 × 1080) | DP-2 (1280 × "
             "1024); Windowed projector",
             "projectors: ok    the video's menu: Fullscreen projector ▸ HDMI-1 (1920 × 1080) | DP-2 (1280 × 1024)",
             "projectors: ok    full screen on DP-2 (1280x1024 at 1920,0; DP-2 is 1280x1024 at 1920,0)",
             "projectors: ok    titled \"Program – Projector\"",
             "projectors: ok    at the canvas's shape, as big as fits: 1280x720",
             "projectors: ok    a windowed scene projector (\"Blue – Projector\")",
             "projectors: ok    at its own 4:3 shape, as big as fits: 1440x1080",
             "projectors: ok    its frames keep coming (",
             "projectors: ok    a double-click closes the full screen projector",
             "projectors: ok    deleting the scene closes its projector",
             "projectors: ok    removing the source closes its projector",
             "projectors: ok    closing the main window closes the projectors",
         }) {
        EXPECT_TRUE(ended.output.contains(QString::fromUtf8(line))) << line << "\n" << output;
    }
    EXPECT_TRUE(ended.output.contains("projectors: note  source projector stats: {")) << output;
    EXPECT_TRUE(ended.output.contains("projectors: ok\n")) << output;
    EXPECT_EQ(ended.code, 0) << output;
    expectPictures(folder, {"program-dp2.png", "scene-windowed.png", "source-hdmi1.png"});

    // HDMI-1 alone: the count fails after the renderer's line, and nothing after it runs.
    ASSERT_EQ(runTool("xrandr", {"--delmonitor", "DP-2"}, env), 0);
    const StudioEnded one = studio.run({"--projectors", folder}, env);
    ASSERT_TRUE(one.finished) << one.output.toStdString();
    EXPECT_EQ(one.code, 1) << one.output.toStdString();
    EXPECT_TRUE(one.output.contains("projectors: ok    the renderer is up for projectors")) << one.output.toStdString();
    EXPECT_TRUE(one.output.contains("projectors: FAIL  two stand-in monitors, HDMI-1 and DP-2 (1)"))
        << one.output.toStdString();
    EXPECT_FALSE(one.output.contains("projectors: ok    a red layer on air")) << one.output.toStdString();

    // The switch without its folder: 2, and no line.
    const StudioEnded bare = studio.run({"--projectors"}, env);
    ASSERT_TRUE(bare.finished) << bare.output.toStdString();
    EXPECT_EQ(bare.code, 2);
    EXPECT_FALSE(bare.output.contains("projectors:")) << bare.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
