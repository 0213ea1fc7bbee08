// The Interact window's check in the real program under an X server, its page drawn by the
// browser helper: every input reaches the page and the page shuts down again after the window.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(WebHookRuns, TheInteractWindowCarriesEveryInputToThePage) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/interact");
    // The page's pictures come through the GPU preview's renderer (llvmpipe here).
    QProcessEnvironment env = studio.environment();
    env.remove("TANDRA_PREVIEW");
    const StudioEnded ended = studio.run({"--web-interact", folder}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("web-interact: ok\n")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("web-interact: FAIL")) << ended.output.toStdString();
    for (const char* check :
         {"web-interact: ok    the Inspector has \"Interact…\" for it",
          "web-interact: ok    and \"Private (don't keep logins)\" and \"Clear saved logins…\"",
          "web-interact: ok    titled \"Interact: Interact page\"",
          "web-interact: ok    at its own size (640x360)",
          "web-interact: ok    \"Tandra\" typed key by key reaches the field",
          "web-interact: ok    an input method's commit reaches the second field",
          "web-interact: ok    and the hidden page shuts down again"}) {
        EXPECT_TRUE(ended.output.contains(QString::fromUtf8(check))) << check;
    }
    testing::expectPictures(folder, {"interact-start.png", "interact-done.png"});
    const QImage done(QDir(folder).filePath("interact-done.png"));
    ASSERT_FALSE(done.isNull());
    // The first marker square, green once the button was clicked.
    const QColor marker = done.pixelColor(done.width() * 20 / 640, done.height() * 20 / 360);
    EXPECT_GT(marker.green(), 200);
    EXPECT_LT(marker.red(), 80);
}

// A folder that can't be made: the page isn't written, nothing is added, and the run fails.
TEST(WebHookRuns, TheInteractCheckFailsWhenItsPageCantBeWritten) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QFile blocker(studio.scratch("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const StudioEnded ended = studio.run({"--web-interact", studio.scratch("blocker/inside")});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 1) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("web-interact: FAIL  the page is written"))
        << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("a web page layer")) << ended.output.toStdString();
}

// The switch alone: the launch ends with 2 and says why, the studio never starts its session.
TEST(WebHookRuns, TheInteractCheckWithoutAFolderEndsWithTwo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--web-interact"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 2) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("web-interact: needs a folder\n")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("web-interact: ok")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("web-interact: FAIL")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
