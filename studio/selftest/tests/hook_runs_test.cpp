// The program run by a self-test's caller under a real X server: a hook's report reaches the
// caller and its code is the process's exit status; a hook that may not arm ends the launch with
// 2 before any collection opens, and the session log still ends exactly once.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <algorithm>

#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QJsonObject jsonReport(const QString& output) {
    const qsizetype from = output.indexOf('{');
    const qsizetype to = output.lastIndexOf('}');
    if (from < 0 || to < from) {
        return {};
    }
    return QJsonDocument::fromJson(output.mid(from, to - from + 1).toUtf8()).object();
}

TEST(HookRuns, AChatSelfCheckPrintsItsReportAndEndsWithItsCode) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--check-chat-rows", studio.scratch("rows")}, false);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QJsonObject report = jsonReport(ended.output);
    ASSERT_TRUE(report.contains("ok")) << ended.output.toStdString();
    EXPECT_EQ(ended.code, report.value("ok").toBool() ? 0 : 1);
    EXPECT_TRUE(report.value("ok").toBool()) << ended.output.toStdString();
    // Its report is the only thing it keeps: no session log.
    EXPECT_TRUE(ended.log.isEmpty()) << ended.log.toStdString();
}

TEST(HookRuns, AHookThatMayNotArmEndsTheLaunchWithTwo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QStringList quitWhileLive{"--quit-while-live-after", "5000"};
    {
        SCOPED_TRACE("without test hooks: at once, no line");
        const StudioEnded ended = studio.run(quitWhileLive);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 2);
        EXPECT_FALSE(ended.output.contains("quit-while-live-after")) << ended.output.toStdString();
        EXPECT_EQ(ended.log.count("Tandra Studio log, ended"), 1) << ended.log.toStdString();
    }
    {
        SCOPED_TRACE("on the user's own collection");
        QProcessEnvironment env = studio.environment();
        env.insert("TANDRA_TEST_HOOKS", "1");
        const StudioEnded ended = studio.run(quitWhileLive, env, false);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 2);
        EXPECT_TRUE(ended.output.contains(
            "quit-while-live-after: needs a collection named on the command line"))
            << ended.output.toStdString();
        EXPECT_FALSE(QDir(studio.scratch("data/Dunmere/Tandra Studio/collections/Default")).exists())
            << "the default collection was opened";
    }
}

TEST(HookRuns, APictureRunEndsWithZeroWhenItsPictureIsWrittenAndThreeWhenNot) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("about.png");
    {
        SCOPED_TRACE("written");
        const StudioEnded ended = studio.run({"--snapshot", picture, "--about"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_GT(QFileInfo(picture).size(), 0);
        EXPECT_TRUE(ended.log.isEmpty()) << "a picture run keeps no log";
    }
    {
        SCOPED_TRACE("the files and folders window, opened from its menu entry");
        const QString folders = studio.scratch("folders.png");
        const StudioEnded ended = studio.run({"--snapshot", folders, "--files-folders"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_GT(QFileInfo(folders).size(), 0);
    }
    {
        SCOPED_TRACE("into a folder that is not there");
        const QString lost = studio.scratch("no/such/folder/about.png");
        const StudioEnded ended = studio.run({"--snapshot", lost, "--about"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 3) << ended.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(lost));
    }
}

// Hiding and showing a layer rebuilds the Layers list's rows; the list keeps its place.
TEST(HookRuns, TheLayersListKeepsItsPlaceWhileALayerIsHiddenAndShown) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--snapshot", studio.scratch("unused.png"), "--layers-scroll"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("layers-scroll: before")) << ended.output.toStdString();
    // It edits the collection it runs on, so never the user's own.
    const StudioEnded own = studio.run({"--snapshot", studio.scratch("unused.png"), "--layers-scroll"}, false);
    ASSERT_TRUE(own.finished) << own.output.toStdString();
    EXPECT_EQ(own.code, 2) << own.output.toStdString();
}

// The Camera button starts the virtual camera, here on a file standing in for the device: its
// frames keep coming at the canvas's rate though nothing on air changes, each one whole.
TEST(HookRuns, TheCameraButtonStartsACameraWhoseFramesKeepComing) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    env.insert("TANDRA_TEST_HOOKS", "1");
    const QString device = studio.scratch("camera.yuv");
    env.insert("TANDRA_TEST_VCAM_FILE", device);
    // The camera takes its pictures from the GPU preview's renderer (llvmpipe here).
    env.remove("TANDRA_PREVIEW");
    const StudioEnded ended =
        studio.run({"--snapshot", studio.scratch("camera.png"), "--camera", "1500"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const qsizetype at = ended.output.indexOf("camera: {");
    ASSERT_GE(at, 0) << ended.output.toStdString();
    const QString line = ended.output.mid(at + 8).section('\n', 0, 0);
    const QJsonObject state = QJsonDocument::fromJson(line.toUtf8()).object();
    EXPECT_EQ(state.value("device").toString(), device) << line.toStdString();
    EXPECT_TRUE(state.value("error").isNull()) << line.toStdString();
    const qint64 frame = state.value("width").toInteger() * state.value("height").toInteger() * 2;
    ASSERT_GT(frame, 0) << line.toStdString();
    const qint64 frames = state.value("frames").toInteger();
    EXPECT_GE(frames, 2) << "black first, then the program again and again: " << line.toStdString();
    // The camera kept sending until the program ended: whole frames, at least those counted.
    const qint64 written = QFileInfo(device).size();
    EXPECT_EQ(written % frame, 0) << written;
    EXPECT_GE(written / frame, frames);
}

// The camera's menu sends a scene as one undoable step the collection keeps; deleting the scene
// brings the camera back to what's on air, and one undo brings both back.
TEST(HookRuns, TheCameraMenuSendsAChosenSceneWithUndoAndDeletion) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString pictures = studio.scratch("camera-source");
    const StudioEnded ended = studio.run({"--camera-source", pictures});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("camera-source: menu What's on air* | Scene | Second | Collab cam"))
        << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("camera-source: ok")) << ended.output.toStdString();
    for (const char* name : {"menu.png", "header.png", "menu-scene.png", "deleted.png"}) {
        EXPECT_GT(QFileInfo(QDir(pictures).filePath(name)).size(), 0) << name;
    }
}

// Three libraries added through the Add menu's Dynamic Source entries. A game-logo library
// filled in its window: the logos copied into the library's own folder in one undo step, its own
// fallback, one logo's effects and the previews; a seasonal banner library with its dates
// previewed and a rule's end dragged on the year ribbon; a day's library of three times; and the
// first library opened again from its layer. The menu and the windows are pictured.
TEST(HookRuns, TheDynamicLibraryCheckFillsAGameLogoLibrary) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString pictures = studio.scratch("dynamic-library");
    const StudioEnded ended = studio.run(
        {"--snapshot", studio.scratch("unused.png"), "--dynamic-library", pictures});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("dynamic-library: ok ")) << ended.output.toStdString();
    for (const char* check : {"; category library opens as the list; ", "; one undo step; ",
                              "; showing now: Forza Horizon 5; ", "; times renamed; ",
                              "; dark-logo note on Forza Horizon 5; ",
                              "; submenu: By game / category, By stream title, By date && seasons, "
                              "By time of day; ",
                              "; 2026-12-24 shows Merry Christmas!; ",
                              "; dragged Spring's end to Jun 15 ({\"day\":15,\"month\":6}); ",
                              "; layer menu: Open library\u2026"}) {
        EXPECT_TRUE(ended.output.contains(QString::fromUtf8(check))) << check;
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(pictures).filePath("fh5.png")));
    for (const char* picture : {"add-menu.png", "a-list-detail.png", "a-list-effects.png",
                                "b-year-gallery.png", "b-item-editor.png", "b-day.png"}) {
        EXPECT_GT(QFileInfo(QDir(pictures).filePath(picture)).size(), 0) << picture;
    }
    QDir libraries(QDir(studio.collection()).filePath("libraries"));
    const QStringList folders = libraries.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Five game logos and five seasonal banners, each library with its own fallback, and three
    // pictures for times of day.
    QList<qsizetype> files;
    for (const QString& folder : folders) {
        files << QDir(libraries.filePath(folder)).entryList(QDir::Files).size();
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (QList<qsizetype>{3, 6, 6})) << libraries.path().toStdString();
}

// A layer's whole style copied, only its border pasted, the paste undone and everything pasted;
// then the layer menu with its style submenus and the border presets pictured. Fewer than two
// free layers end with 5.
TEST(HookRuns, TheStyleCopyCheckPastesInPartAndWholeAndPicturesTheStyleMenus) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString shots = studio.scratch("style-copy");
    const StudioEnded early = studio.run({"--style-copy", shots});
    ASSERT_TRUE(early.finished) << early.output.toStdString();
    EXPECT_EQ(early.code, 5) << early.output.toStdString();
    ASSERT_TRUE(studio.edit("Two free layers", [](const StateReaders& state) {
        const QString scene = state.editScene();
        const QString canvas = state.mainCanvas().value("id").toString();
        QJsonArray commands;
        for (int i = 0; i < 2; ++i) {
            const QString source = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000b10%1").arg(i);
            commands.append(testing_support::colourSource(source, QStringLiteral("Card %1").arg(i),
                                                          i, 0.5, 1 - i));
            QJsonObject add = testing_support::fullLayer(
                scene, canvas, QStringLiteral("0192f3a0-7a5e-7000-8000-00000000b20%1").arg(i),
                source);
            QJsonObject item = add.value("item").toObject();
            item.insert("scene_item_id", 40 + i);
            item.insert("placement", testing_support::freePlacement({0.1 * i, 0.1}, 0.3));
            add.insert("item", item);
            commands.append(add);
        }
        return commands;
    }));
    const StudioEnded ended = studio.run({"--style-copy", shots});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("style-copy: copied true | border true Pasted border (with "
                                      "colors) to 1 layer | undo true | all true Pasted style to "
                                      "1 layer"))
        << ended.output.toStdString();
    for (const char* picture : {"menu.png", "copy.png", "paste.png", "presets.png"}) {
        EXPECT_GT(QFileInfo(QDir(shots).filePath(picture)).size(), 0) << picture;
    }
}

TEST(HookRuns, TheFirstRunCheckAnswersTheAgreementAsToldAndSaysSo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(studio.forgetAgreement());
    const QString pictures = studio.scratch("first-run");
    {
        SCOPED_TRACE("declined");
        const StudioEnded ended =
            studio.run({"--first-run-check", pictures, "--first-run-answer", "decline"}, false);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 3);
        EXPECT_TRUE(ended.output.contains("first-run: dialog shown, declined (pending)")) << ended.output.toStdString();
        EXPECT_GT(QFileInfo(QDir(pictures).filePath("first-run-eula.png")).size(), 0);
    }
    {
        SCOPED_TRACE("any other answer accepts; given last, nothing is pictured");
        QFile::remove(QDir(pictures).filePath("first-run-eula.png"));
        const StudioEnded ended = studio.run({"--first-run-answer", "Decline", "--first-run-check"}, false);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0);
        EXPECT_TRUE(ended.output.contains("first-run: dialog shown, accepted (dialog)")) << ended.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(pictures).filePath("first-run-eula.png")));
    }
    {
        SCOPED_TRACE("taken before");
        const StudioEnded ended = studio.run({"--first-run-check", pictures}, false);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0);
        EXPECT_TRUE(ended.output.contains("first-run: no dialog (dialog)")) << ended.output.toStdString();
        EXPECT_FALSE(QDir(studio.scratch("data/Dunmere/Tandra Studio/collections/Default")).exists())
            << "the check opened a collection";
    }
}

}  // namespace
}  // namespace tandra::selftest
