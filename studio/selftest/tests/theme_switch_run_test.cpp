// The Theme Studio's switching hooks in the real program under an X server the test starts, over
// the run's own themes folder and settings: what each hook says is read against the theme files
// and the saved choice it left behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QString themesFolder(const StudioRun& studio) {
    return studio.scratch("data/Dunmere/Tandra Studio/themes");
}

// The ids of the run's theme files whose text holds `text`.
QStringList themesHolding(const StudioRun& studio, const QString& text) {
    const QDir folder(themesFolder(studio));
    QStringList ids;
    for (const QString& name : folder.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(text, Qt::CaseInsensitive)) {
            ids << name.chopped(5);
        }
    }
    return ids;
}

QString savedTheme(const StudioRun& studio) {
    return QSettings(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat)
        .value("appearance/theme")
        .toString();
}

TEST(ThemeSwitchHooks, SwitchingUnderAnOpenStudioKeepsTheThemeSwitchedTo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString prefix = studio.scratch("switch");
    const StudioEnded ended = studio.run({"--snapshot", prefix, "--theme-studio-switch"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("theme-studio-switch: ok")) << ended.output.toStdString();
    // The second new theme is the one with the pink accent, and the choice the program keeps.
    EXPECT_EQ(themesHolding(studio, "#FF0099"), QStringList{savedTheme(studio)});
    for (const char* suffix : {"-1-before-BUG.png", "-2-after-FIXED.png"}) {
        EXPECT_FALSE(QImage(prefix + suffix).isNull()) << suffix;
    }
}

// The question answered with `answer`; `edited`: Edit saved the first theme's new accent.
void expectAnswered(const char* answer, bool edited) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString prefix = studio.scratch("confirm");
    const StudioEnded ended = studio.run({"--snapshot", prefix, "--theme-studio-switch-confirm", answer});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("theme-studio-switch-confirm: ok")) << ended.output.toStdString();
    EXPECT_FALSE(QImage(prefix + "-confirm-dialog.png").isNull());
    if (edited) {
        EXPECT_EQ(themesHolding(studio, "#339911").size(), 1) << ended.output.toStdString();
    }
}

TEST(ThemeSwitchHooks, CancelKeepsTheStudioOnTheFirstTheme) {
    expectAnswered("cancel", false);
}

// Only the exact "cancel" means Cancel.
TEST(ThemeSwitchHooks, AnyOtherAnswerEditsTheSecondTheme) {
    expectAnswered("Cancel", true);
}

}  // namespace
}  // namespace tandra::selftest
