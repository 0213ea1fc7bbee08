// The title bar's tip in a picture run of the real program under an X server: the tip of a named
// control pictured beside the window's picture with its report line, a name no control has
// reported as missing, and both runs ended by the window's picture.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>

#include "selftest/hooks/inspector/title_bar_tip_hook.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(TitleBarTipRuns, TheNamedControlsTipIsPicturedBesideTheWindowsPicture) {
    const struct {
        const char* name;
        QString control;
        QString line;  // a pattern
        bool tipPicture;
    } cases[] = {
        {"the settings button", "SettingsButton",
         R"(title-bar-tip: SettingsButton accessible name "[^"\n]*" \| tip "Settings" \| saved\n)", true},
        {"a name no control has", "NoSuchControl", "title-bar-tip: FAIL no NoSuchControl\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        const QString snapshot = studio.scratch("window.png");
        // The window's picture, taken after the tip was read, ends the run.
        const StudioEnded ended = studio.run({"--title-bar-tip", c.control, "--snapshot", snapshot});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(QRegularExpression(c.line))) << ended.output.toStdString();
        testing::expectPictures(studio.scratch(""), {"window.png"});
        EXPECT_EQ(QFileInfo::exists(studio.scratch("window-tip.png")), c.tipPicture);
        if (c.tipPicture) {
            testing::expectPictures(studio.scratch(""), {"window-tip.png"});
        }
    }
}

TEST(TitleBarTip, ThePictureSitsBesideTheSnapshotAndLineBreaksReadAsSlashes) {
    EXPECT_EQ(tipPicturePath("/tmp/shots/window.png"), "/tmp/shots/window-tip.png");
    EXPECT_EQ(tipPicturePath("/tmp/shots/window.PNG"), "/tmp/shots/window.PNG-tip.png");
    EXPECT_EQ(tipPicturePath("/tmp/shots/window"), "/tmp/shots/window-tip.png");
    QWidget control;
    control.setAccessibleName(QStringLiteral("Settings"));
    QLabel tip(QStringLiteral("Record what's on air\nto a file"));
    EXPECT_EQ(titleBarTipLine("RecordButton", control, &tip, true),
              "title-bar-tip: RecordButton accessible name \"Settings\" | tip \"Record what's on air / to a file\" | saved");
    QWidget notALabel;
    EXPECT_EQ(titleBarTipLine("RecordButton", control, &notALabel, false),
              "title-bar-tip: RecordButton accessible name \"Settings\" | tip \"\" | FAIL");
    EXPECT_EQ(titleBarTipLine("RecordButton", control, nullptr, false),
              "title-bar-tip: RecordButton accessible name \"Settings\" | tip none | FAIL");
}

}  // namespace
}  // namespace tandra::selftest
