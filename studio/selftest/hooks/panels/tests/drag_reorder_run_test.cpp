// The drag-reorder checks of single lists in the real program under an X server: every line a
// check prints on a clean collection, the held drags pictured into the folder named by
// TANDRA_REORDER_SHOTS, a check that finds what it made under other names failing with 4, the
// toolkit drag left out where there is no drag and drop, and names that are no check ending with 2.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// Every report line of the run, in order, without the lines of anything else.
QStringList reportLines(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split('\n')) {
        // The program's log shares the channel: a line may follow a part of one of its lines.
        if (const qsizetype at = line.indexOf("drag-reorder: "); at >= 0) {
            lines.append(line.mid(at));
        }
    }
    return lines;
}

QString ok(const QString& text) {
    return "drag-reorder: ok   " + text;
}

TEST(DragReorderRun, NamesThatAreNoCheckEndWithTwo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    struct Case {
        const char* value;
        const char* line;  // nullptr: nothing is printed
    };
    const Case cases[] = {
        {"Mixer-rows", "drag-reorder: unknown check Mixer-rows"},
        {"mixer-wide", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const StudioEnded ended = studio.run({"--drag-reorder", c.value});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 2) << ended.output.toStdString();
        EXPECT_EQ(reportLines(ended.output), c.line != nullptr ? QStringList{c.line} : QStringList())
            << ended.output.toStdString();
    }
}

TEST(DragReorderRun, TheListsReorderByDragAndByKeyAsOneUndoableStep) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString shots = studio.scratch("shots");
    ASSERT_TRUE(QDir().mkpath(shots));
    QProcessEnvironment env = studio.environment();
    env.insert("TANDRA_REORDER_SHOTS", shots);

    struct Case {
        const char* check;
        QStringList lines;
        QStringList pictures;
    };
    const Case cases[] = {
        {"detector",
         {ok("watches three (Player A, Player B, Player C)"), ok("what it watches is a reorderable list"),
          ok("Alt+Up moves it ahead (Player A, Player C, Player B)"),
          ok("dragged by its grip to the end (Player C, Player B, Player A)"),
          ok("saved in the new order (Player C, Player B, Player A)"), ok("as one step (Edit detector)"),
          ok("undo puts the order back (Player A, Player B, Player C)"), "drag-reorder: ok"},
         {}},
        {"playlist",
         {ok("the playlist is a reorderable list"), ok("three files (one, two, three)"),
          ok("Alt+Down plays it second (two, one, three)"), ok("as one step (Reorder)"),
          ok("dragged by its grip to the top (three, two, one)"), ok("as one step (Reorder)"),
          ok("undo puts the playlist back (one, two, three)"), "drag-reorder: ok"},
         {}},
        {"steps",
         {ok("the editor is the active window"), ok("three steps, each with a grip (3)"),
          ok("dragged to the top (3000, 1000, 2000)"), ok("Alt+Down moves it one place (1000, 3000, 2000)"),
          ok("and the focus stays on its grip"), ok("saved in the new order (1000, 3000, 2000)"),
          ok("as one step (Edit automation)"), ok("undo puts the steps back (1000, 2000, 3000)"),
          "drag-reorder: ok"},
         {"held-01.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        QDir(shots).removeRecursively();
        QDir().mkpath(shots);
        const StudioEnded ended = studio.run({"--drag-reorder", c.check}, env);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_EQ(reportLines(ended.output), c.lines) << ended.output.toStdString();
        EXPECT_EQ(QDir(shots).entryList(QDir::Files, QDir::Name), c.pictures);
        for (const QString& picture : c.pictures) {
            EXPECT_FALSE(QImage(QDir(shots).filePath(picture)).isNull()) << picture.toStdString();
        }
    }

    // What the first run made is still there: the new colours get other names and the first
    // line fails, the rest still passes.
    const StudioEnded again = studio.run({"--drag-reorder", "detector"});
    ASSERT_TRUE(again.finished) << again.output.toStdString();
    EXPECT_EQ(again.code, 4) << again.output.toStdString();
    const QStringList lines = reportLines(again.output);
    ASSERT_FALSE(lines.isEmpty()) << again.output.toStdString();
    EXPECT_EQ(lines.first(), "drag-reorder: FAIL watches three (Player A 2, Player B 2, Player C 2)");
    EXPECT_EQ(lines.last(), "drag-reorder: FAILED");

    // Without drag and drop the toolkit drag is told and left out; the keyboard's move is undone.
    QProcessEnvironment offscreen = studio.environment();
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    const StudioEnded keys = studio.run({"--drag-reorder", "playlist"}, offscreen);
    ASSERT_TRUE(keys.finished) << keys.output.toStdString();
    EXPECT_EQ(keys.code, 0) << keys.output.toStdString();
    EXPECT_EQ(reportLines(keys.output),
              (QStringList{ok("the playlist is a reorderable list"), ok("three files (one, two, three)"),
                           ok("Alt+Down plays it second (two, one, three)"), ok("as one step (Reorder)"),
                           "drag-reorder: (no drag and drop on offscreen: the drag is checked with "
                           "QT_QPA_PLATFORM=minimal)",
                           ok("undo puts the playlist back (one, two, three)"), "drag-reorder: ok"}))
        << keys.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
