// The vertical frame-rate check in the real program under an X server, on a collection without a
// vertical canvas: every line holds, the verdict is on standard output and the pictures are saved;
// the rate texts it reads from canvas records.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonObject>

#include "selftest/hooks/window/vertical_fps_check.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(VerticalFpsParts, TheRateOfACanvasRecord) {
    struct RateCase {
        QJsonObject canvas;
        const char* text;
    };
    const RateCase cases[] = {
        {QJsonObject{{"fps", QJsonObject{{"num", 60}, {"den", 1}}}}, "60"},
        {QJsonObject{{"fps", QJsonObject{{"num", 30000}, {"den", 1001}}}}, "29.97"},
        {QJsonObject{{"fps", QJsonObject{{"num", 30}, {"den", 0}}}}, "30"},
        {QJsonObject{{"fps", QJsonObject{{"num", 25}}}}, "25"},
    };
    for (const RateCase& entry : cases) {
        EXPECT_EQ(canvasFpsText(entry.canvas), entry.text) << entry.text;
    }
    EXPECT_EQ(allowedRateTexts(50, 1), QStringList({"50", "25"}));
}

TEST(VerticalFpsRuns, EveryRuleOfTheVerticalRateHolds) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("vertical-fps");
    const StudioEnded ended = studio.run({"--vertical-fps-check", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("[FAIL]")) << ended.output.toStdString();
    for (const char* line : {"  [ok]   beside 59.94: 59.94, 29.97", "  [ok]   the vertical canvas keeps its own 30",
                             "  [ok]   its choices: 60 fps \u2713 | 30 fps | 20 fps | 15 fps | Custom\u2026", "vertical-fps: ok"}) {
        EXPECT_TRUE(ended.output.contains(QString::fromUtf8(line))) << line << "\n" << ended.output.toStdString();
    }
    for (const char* picture : {"destination-default.png", "destination-60.png", "window.png"}) {
        EXPECT_FALSE(QImage(QDir(folder).filePath(picture)).isNull()) << picture;
    }
}

}  // namespace
}  // namespace tandra::selftest
