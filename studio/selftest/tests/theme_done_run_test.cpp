// Theme Studio's save-on-close hook in the real program under an X server the test starts, over
// the run's own themes folder and settings: however the studio is closed, the colour picked last
// is what the file, the saved choice and the program keep.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

void expectAccentKept(const char* mode) {
    SCOPED_TRACE(mode);
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--theme-studio-done", mode});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("theme-studio-done: ok")) << ended.output.toStdString();
    // Read again here: the saved choice names the theme file that holds the colour.
    const QString saved = QSettings(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat)
                              .value("appearance/theme")
                              .toString();
    QFile file(QDir(studio.scratch("data/Dunmere/Tandra Studio/themes")).filePath(saved + ".json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << saved.toStdString();
    EXPECT_TRUE(file.readAll().contains("\"color.accent\": \"#FF7A45\""));
}

TEST(ThemeDoneHook, DoneRightAfterTheLastColourKeepsIt) {
    expectAccentKept("immediately");
}

TEST(ThemeDoneHook, ClosingTheWindowKeepsTheLastColour) {
    expectAccentKept("close");
}

}  // namespace
}  // namespace tandra::selftest
