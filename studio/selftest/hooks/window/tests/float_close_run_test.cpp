// The float-close check in the real program under an X server: a refused quit closes and hides
// nothing and the second quit leaves no window behind with both panels saved floating; a restart
// brings both back floating at the size recorded; an unknown check or a missing folder ends the
// run at once. The saved layout's reader on files without a layout.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "selftest/hooks/window/float_close_hook.h"
#include "selftest/tests/studio_run.h"
#include "window/window_layout_file.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QStringList floatLines(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split('\n')) {
        if (const qsizetype at = line.indexOf("float-close: "); at >= 0) {
            lines << line.mid(at);
        }
    }
    return lines;
}

TEST(FloatCloseLayout, AMissingFileOrOneWithoutPanelsIsSaidSo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("window-layout.json");
    EXPECT_EQ(dockStateInLayout(path, "tandra.chat"), "no layout file (" + path + ")");
    ASSERT_TRUE(writeWindowLayout(path, WindowLayoutRecord{}));
    EXPECT_EQ(dockStateInLayout(path, "tandra.chat"), "no dock state in the layout file");
    EXPECT_EQ(floatingSize(nullptr), "");
}

TEST(FloatCloseRuns, FloatingPanelsSurviveARefusedQuitAndARestart) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("float-close");

    const StudioEnded unknown = studio.run({"--float-close", "Quit", folder});
    ASSERT_TRUE(unknown.finished) << unknown.output.toStdString();
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(floatLines(unknown.output), QStringList({"float-close: FAIL unknown check Quit (close, quit, refuse or restore)"}))
        << unknown.output.toStdString();
    const StudioEnded noFolder = studio.run({"--float-close", "close"});
    ASSERT_TRUE(noFolder.finished) << noFolder.output.toStdString();
    EXPECT_EQ(noFolder.code, 2);
    EXPECT_TRUE(floatLines(noFolder.output).isEmpty()) << noFolder.output.toStdString();

    // The refused quit ends in a second quit, the road "quit" takes alone.
    const StudioEnded first = studio.run({"--float-close", "refuse", folder});
    ASSERT_TRUE(first.finished) << first.output.toStdString();
    EXPECT_EQ(first.code, 0) << first.output.toStdString();
    QFile sizeFile(QDir(folder).filePath("chat-size.txt"));
    ASSERT_TRUE(sizeFile.open(QIODevice::ReadOnly));
    const QString size = QString::fromLatin1(sizeFile.readAll());
    EXPECT_EQ(floatLines(first.output), QStringList({"float-close: Chat floating " + size + " ; refuse", "float-close: ok refuse"}))
        << first.output.toStdString();

    const StudioEnded restored = studio.run({"--float-close", "restore", folder});
    ASSERT_TRUE(restored.finished) << restored.output.toStdString();
    EXPECT_EQ(restored.code, 0) << restored.output.toStdString();
    EXPECT_EQ(floatLines(restored.output),
              QStringList({"float-close: Chat back floating " + size, "float-close: Chat floating " + size + " ; restore",
                           "float-close: ok restore"}))
        << restored.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
