// The plug-in hooks and the launch options hooks rely on, in the real program under an X server:
// the install reports the core's answer and pictures the window, the pictures end the run with 0
// and the window's picture, and an option that finds nothing ends the launch with its own code.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "selftest/hooks/plugins/plugin_hooks.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(PluginHooks, ADialogsTitleBecomesItsPictureNameAndDelaysReadAsTheyAreGiven) {
    const struct {
        const char* title;
        const char* name;
    } titles[] = {
        {"Plug-in: Settings (Beta)", "plug-in-settings-beta-"},
        {"Chat", "chat"},
        {"Été 2026 — Scène", "été-2026-scène"},
        {"--  --", "-"},
    };
    for (const auto& t : titles) {
        EXPECT_EQ(pictureNameOfTitle(QString::fromUtf8(t.title)), QString::fromUtf8(t.name)) << t.title;
    }
    const struct {
        QStringList arguments;
        int delay;
    } delays[] = {
        {{"studio"}, 3000},
        {{"studio", "--install-after"}, 3000},
        {{"studio", "--install-after", "250"}, 250},
        {{"studio", "--install-after", "soon"}, 0},
    };
    for (const auto& d : delays) {
        EXPECT_EQ(delaySwitch(d.arguments, "--install-after", 3000), d.delay) << d.arguments.join(' ').toStdString();
    }
}

TEST(PluginHooks, AnInstallSaysTheCoresRefusalAndThePicturesEndTheRun) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString package = studio.scratch("broken.tandraplugin");
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a package");
    }
    const QString pictures = studio.scratch("shots");
    const QString installShot = studio.scratch("install.png");
    const StudioEnded ended = studio.run({"--install-plugin-later", package, "--install-after", "0", "--install-shot",
                                          installShot, "--plugin-press", "go", "--press-after", "0",
                                          "--plugin-shots", pictures, "--shots-after", "2500"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("plugin-install: FAIL ")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("loaded  pending false")) << ended.output.toStdString();
    // No plug-in source in the collection: nothing is pressed and nothing said.
    EXPECT_FALSE(ended.output.contains("plugin-press:")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("plugin-shots: 0 windows")) << ended.output.toStdString();
    EXPECT_GT(QFileInfo(installShot).size(), 0);
    EXPECT_GT(QFileInfo(QDir(pictures).filePath("main.png")).size(), 0);
}

// The first launch opens the program's own files named on its command line: the package's sheet
// is up when the pictures are taken. Another kind of file, and a "--" argument, are not opened.
TEST(StartOptions, AnOwnFileNamedAtLaunchIsOpenedInTheWindow) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString package = studio.scratch("Friday.tandrascenes");
    const QString other = studio.scratch("notes.txt");
    for (const QString& path : {package, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a package");
    }
    const QString pictures = studio.scratch("opened");
    const StudioEnded ended =
        studio.run({package, other, "--plugin-shots", pictures, "--shots-after", "2500"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("opening, named at launch: " + QFileInfo(package).absoluteFilePath()))
        << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("notes.txt")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("plugin-shots: 1 windows")) << ended.output.toStdString();
    EXPECT_EQ(QDir(pictures).entryList({"*.png"}, QDir::Files).size(), 2) << QDir(pictures).entryList().join(' ').toStdString();
}

TEST(StartOptions, ANameThatFindsNothingEndsTheLaunchWithItsCode) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const struct {
        QStringList arguments;
        int code;
    } cases[] = {
        {{"--select", "Nobody"}, 4},
        {{"--dock", "tandra.nowhere"}, 7},
        {{"--workspace", "Nowhere"}, 17},
        // All found: the run reaches the pictures, which end it.
        {{"--dock", "tandra.mixer", "--workspace", "Compact", "--maximized", "--plugin-shots",
          studio.scratch("options"), "--shots-after", "300"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const StudioEnded ended = studio.run(c.arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
