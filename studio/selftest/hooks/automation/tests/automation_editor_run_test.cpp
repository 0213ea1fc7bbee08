// The automation editor check in the real program under an X server: on a collection named on the
// command line it adds its clip wall collection, every check holds and the pictures are named
// with the window's size; the switch without its folder, or on a collection nobody named, ends
// the run before anything is added.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>

#include "selftest/hooks/automation/automation_editor_check.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(AutomationEditorCheckParts, TheSizeTheLinesAndTheCompactText) {
    struct SizeCase {
        const char* value;
        QSize size;
    };
    for (const SizeCase& entry : {SizeCase{"1280x720", {1280, 720}}, SizeCase{"", {1920, 1080}}, SizeCase{"abc", {1920, 1080}},
                                  SizeCase{"0x500", {1920, 1080}}, SizeCase{"1280", {1920, 1080}},
                                  SizeCase{"1280x720x2", {1920, 1080}}, SizeCase{"1280x", {1280, 0}}}) {
        EXPECT_EQ(editorCheckSize(QString::fromLatin1(entry.value)), entry.size) << entry.value;
    }
    unsigned failures = 0;
    EXPECT_EQ(editorCheckLine(true, "three steps (3)", failures), "  [ok]   three steps (3)");
    EXPECT_EQ(failures, 0u);
    EXPECT_EQ(editorCheckLine(false, "three steps (2)", failures), "  [FAIL] three steps (2)");
    EXPECT_EQ(failures, 1u);
    EXPECT_EQ(editorCompactJson(QJsonArray{1, "a"}), "[1,\"a\"]");
    EXPECT_EQ(editorCompactJson(QJsonValue(3)), "{}");
}

QStringList editorLines(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split('\n')) {
        for (const char* mark : {"  [ok]   ", "  [FAIL] ", "automation-editor: "}) {
            if (const qsizetype at = line.indexOf(QLatin1String(mark)); at >= 0) {
                lines << line.mid(at);
                break;
            }
        }
    }
    return lines;
}

TEST(AutomationEditorCheckRuns, EveryCheckHoldsOnItsClipWallCollection) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("editor-check/out");

    const StudioEnded ended = studio.run({"--automation-editor-check", folder, "--size", "1280x720"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QStringList lines = editorLines(ended.output);
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(lines.filter("[FAIL]").isEmpty()) << ended.output.toStdString();
    for (const char* wanted : {"  [ok]   a collection with a clip wall, its scenes and a neon sign",
                               "  [ok]   brb: the wall, BRB and Game by default",
                               "  [ok]   neon_breathing (Intermission): the sign out and back, then the words, each gone and lit a random "
                               "while (power_down:sign, ignite:sign, power_down:words, ignite:words)",
                               "  [ok]   Every clip wall step: opened and saved, every step comes back the same",
                               "  [ok]   renaming the pick renames the tile it uses",
                               "  [ok]   neon_breathing: the dialog asks only for the scene (BRB)"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(wanted))) << wanted << "\n" << ended.output.toStdString();
    }
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "automation-editor: ok");
    const QDir out(folder);
    EXPECT_TRUE(out.exists("clips"));
    for (const char* picture : {"editor-every-step-1280x720.png", "editor-new-pick-then-tile-1280x720.png",
                                "ready-made-back-from-brb-1280x720.png", "editor-action-menu-1280x720-screen.png"}) {
        EXPECT_FALSE(QImage(out.filePath(picture)).isNull()) << picture;
    }

    const StudioEnded bare = studio.run({"--automation-editor-check"});
    ASSERT_TRUE(bare.finished) << bare.output.toStdString();
    EXPECT_EQ(bare.code, 2) << bare.output.toStdString();
    EXPECT_TRUE(editorLines(bare.output).isEmpty()) << bare.output.toStdString();

    const StudioEnded alone = studio.run({"--automation-editor-check", studio.scratch("elsewhere")}, false);
    ASSERT_TRUE(alone.finished) << alone.output.toStdString();
    EXPECT_EQ(alone.code, 2) << alone.output.toStdString();
    EXPECT_TRUE(editorLines(alone.output).filter("[ok]").isEmpty()) << alone.output.toStdString();
    EXPECT_FALSE(QDir(studio.scratch("elsewhere")).exists());
}

}  // namespace
}  // namespace tandra::selftest
