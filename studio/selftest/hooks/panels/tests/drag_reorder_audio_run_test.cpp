// The drag-reorder checks of the filter cards and the viewer mix in the real program under an X
// server: the cards and the viewer mix's folder print every line passing on a clean collection,
// every held drag pictured (a slider held still for its picture is still one undo step).

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QStringList>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QStringList soundReportLines(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split('\n')) {
        // The program's log shares the channel: a line may follow a part of one of its lines.
        if (const qsizetype at = line.indexOf("drag-reorder: "); at >= 0) {
            lines.append(line.mid(at));
        }
    }
    return lines;
}

QString soundOk(const QString& text) {
    return "drag-reorder: ok   " + text;
}

// An expected line ending in "*" stands for every line that starts with the rest (the figures
// of a line the check doesn't fix).
void expectLines(const QStringList& printed, const QStringList& expected, const QString& output) {
    ASSERT_EQ(printed.size(), expected.size()) << output.toStdString();
    for (int i = 0; i < expected.size(); ++i) {
        if (expected[i].endsWith('*')) {
            EXPECT_TRUE(printed[i].startsWith(expected[i].chopped(1))) << printed[i].toStdString();
        } else {
            EXPECT_EQ(printed[i], expected[i]);
        }
    }
}

struct Case {
    const char* check;
    QStringList lines;
    int pictures;  // -1: the run takes no pictures
};

void runOnAFreshCollection(const Case& c) {
    SCOPED_TRACE(c.check);
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString shots = studio.scratch("shots");
    ASSERT_TRUE(QDir().mkpath(shots));
    QProcessEnvironment env = studio.environment();
    if (c.pictures >= 0) {
        env.insert("TANDRA_REORDER_SHOTS", shots);
    }
    const StudioEnded ended = studio.run({"--drag-reorder", c.check}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    expectLines(soundReportLines(ended.output), c.lines, ended.output);
    QStringList pictures;
    for (int i = 1; i <= c.pictures; ++i) {
        pictures.append(QString("held-%1.png").arg(i, 2, 10, QChar('0')));
    }
    EXPECT_EQ(QDir(shots).entryList(QDir::Files, QDir::Name), pictures);
    for (const QString& picture : pictures) {
        EXPECT_FALSE(QImage(QDir(shots).filePath(picture)).isNull()) << picture.toStdString();
    }
}

TEST(DragReorderSoundRun, TheFilterCardsMoveByGripAndKeyAndNotBySlider) {
    runOnAFreshCollection(
        {"filters",
         {soundOk("the filters are in the active window"), soundOk("three filters (Gain, Gate, Suppress)"),
          soundOk("every card has a grip"), soundOk("dragged first in the chain (Suppress, Gain, Gate)"),
          soundOk("as one step (Reorder filters)"), soundOk("the cards are kept, only put in their new order"),
          soundOk("the Gate card has a slider"),
          soundOk("a slider drag up over the other cards leaves the chain (Suppress, Gain, Gate)"),
          soundOk("its step is the setting's (*"), soundOk("Alt+Down moves Gain one place later (Suppress, Gate, Gain)"),
          soundOk("and the focus stays on its grip (Reorder Gain)"), soundOk("two undos put the chain back (Gain, Gate, Suppress)"),
          "drag-reorder: ok"},
         2});
}

TEST(DragReorderSoundRun, TheViewerMixMovesSourcesIntoOutOfAndWithinItsFolder) {
    runOnAFreshCollection(
        {"viewer-mix",
         {soundOk("the window is active"), soundOk("the rows show the model's order (Mic 3, Mic 4, Mic 1, Mic 2)"),
          soundOk("starts with Voice: Mic 1, Mic 2 | none: Mic 3, Mic 4"), soundOk("every source has a grip"),
          soundOk("dragged into the folder, between two of its sources (Voice: Mic 1, Mic 3, Mic 2 | none: Mic 4)"),
          soundOk("as one step (Into the group)"), soundOk("and the rows show it (*"), soundOk("Mic 1 has its name on its row"),
          soundOk("dragged by its name out of the folder (Voice: Mic 3, Mic 2 | none: Mic 4, Mic 1)"),
          soundOk("as one step (Out of the folder)"), soundOk("and the rows show it (*"),
          soundOk("reordered within the folder (Voice: Mic 2, Mic 3 | none: Mic 4, Mic 1)"), soundOk("as one step (Reorder)"),
          soundOk("and the rows show it (*"),
          soundOk("Alt+Down moves it into the folder below (Voice: Mic 1, Mic 2, Mic 3 | none: Mic 4)"),
          soundOk("and the rows show it (*"), soundOk("and the focus is back on its grip (Reorder Mic 1)"),
          soundOk("the rows follow the undos (*"),
          soundOk("four undos put back every folder and number (Voice: Mic 1, Mic 2 | none: Mic 3, Mic 4)"),
          "drag-reorder: ok"},
         3});
}

}  // namespace
}  // namespace tandra::selftest
