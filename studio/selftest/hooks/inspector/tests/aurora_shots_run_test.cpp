// The aurora pictures check in the real program under an X server: settings copied and pasted
// and a look given onto an aurora and undone, the inspector's aurora page with no row cut off,
// the canvas drawn by the renderer taking red from the left capture and blue from the right, and
// the Looks and layer menus pictured.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(AuroraShotsRuns, TheAuroraTakesItsColoursByPositionAndItsSettingsPasteAndUndo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("aurora");
    // The canvas is drawn by the renderer, so the preview gets one.
    QProcessEnvironment env = studio.environment();
    env.remove("TANDRA_PREVIEW");
    const StudioEnded ended = studio.run({"--aurora2-shots", folder}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("aurora2-shots: FAIL")) << ended.output.toStdString();
    static const QRegularExpression rows(QStringLiteral(R"(aurora2-shots: Inspector at \d+ px, (\d+) form rows checked\n)"));
    const QRegularExpressionMatch counted = rows.match(ended.output);
    ASSERT_TRUE(counted.hasMatch()) << ended.output.toStdString();
    EXPECT_GT(counted.captured(1).toInt(), 0);
    static const QRegularExpression colours(
        QStringLiteral(R"(aurora2-shots: bottom left "#[0-9a-f]{6}" bottom right "#[0-9a-f]{6}"\n)"));
    EXPECT_TRUE(ended.output.contains(colours)) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("aurora2-shots: ok\n")) << ended.output.toStdString();
    for (const char* name :
         {"aurora-settings.png", "by-position.png", "looks-menu.png", "layer-menu.png", "layer-menu-other-kind.png"}) {
        EXPECT_FALSE(QImage(QDir(folder).filePath(name)).isNull()) << name;
    }
}

}  // namespace
}  // namespace tandra::selftest
