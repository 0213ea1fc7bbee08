// The picture modes of single dialogs in the real program under an X server the test starts: each
// dialog is opened as the window opens it and pictured; the appearance dialog's width as given.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "selftest/hooks/window/picture_modes.h"
#include "settings/screenshot_hotkey.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(PictureModes, TheAppearanceWidthIsTheGivenOneOrTheDialogsOwn) {
    const struct {
        const char* given;
        int hint;
        int width;
    } cases[] = {
        {"300", 900, 300}, {"0", 500, 640}, {"-20", 500, 640}, {"wide", 700, 700}, {"", 100, 640}, {"1", 900, 1},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(appearanceWidth(QString::fromLatin1(one.given), one.hint), one.width) << one.given;
    }
}

TEST(PictureModes, TheAppearanceAndRecordingDialogsArePictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QImage narrow = pictured(studio, "appearance.png", {"--appearance", "--appearance-width", "700"});
    ASSERT_FALSE(narrow.isNull());
    EXPECT_EQ(narrow.width(), 700);
    EXPECT_EQ(narrow.height(), 560);

    const QImage recording = pictured(studio, "recording.png", {"--recording-settings"});
    ASSERT_FALSE(recording.isNull());
    EXPECT_LT(recording.width(), 1000) << "the dialog, not the window";

    // A picture that cannot be written ends the run with 3, the dialog open all the same.
    const StudioEnded lost = studio.run({"--snapshot", studio.scratch("no/such/recording.png"), "--recording-settings"});
    ASSERT_TRUE(lost.finished) << lost.output.toStdString();
    EXPECT_EQ(lost.code, 3);
}

TEST(PictureModes, ThePermissionsDialogShowsTheGivenPlatformsRows) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // macOS asks for every kind, Linux for fewer: the two pictures differ in height.
    const QImage mac = pictured(studio, "mac.png", {"--permissions-dialog", "--permissions-platform", "macos"});
    const QImage linux = pictured(studio, "linux.png",
                                  {"--permissions-dialog", "--permissions-platform", "linux", "--permissions-state", "1"});
    ASSERT_FALSE(mac.isNull());
    ASSERT_FALSE(linux.isNull());
    EXPECT_LT(mac.width(), 1000) << "the dialog, not the window";
    EXPECT_NE(mac.size(), linux.size());
}

TEST(PictureModes, AnAutomationOfTheCollectionOpensInItsEditorAndAMissingOneEndsWithEight) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(studio.edit("Seed automation", [](const StateReaders&) {
        QJsonObject rule = screenshots::newRule(QJsonObject{{"kind", "program"}}, "Program picture");
        rule.insert("id", CoreClient::newId());
        return QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}};
    }));
    const QImage editor =
        pictured(studio, "editor.png", {"--edit-automation", "Program picture", "--size", "900x640", "--wait", "200"});
    EXPECT_EQ(editor.size(), QSize(900, 640));

    const QString missing = studio.scratch("missing.png");
    const StudioEnded none = studio.run({"--snapshot", missing, "--edit-automation", "No such rule"});
    ASSERT_TRUE(none.finished) << none.output.toStdString();
    EXPECT_EQ(none.code, 8);
    EXPECT_FALSE(QFile::exists(missing));
}

}  // namespace
}  // namespace tandra::selftest
