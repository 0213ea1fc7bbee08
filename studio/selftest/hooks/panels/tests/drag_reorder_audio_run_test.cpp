// The drag-reorder checks of the filter cards and the sound lists in the real program under an X
// server: the cards, the mixer's channels in its rows and side-by-side layouts and the viewer
// mix's folder print every line passing on a clean collection, each held drag pictured.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QStringList>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QStringList reportLines(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split('\n')) {
        if (line.startsWith("drag-reorder: ")) {
            lines.append(line);
        }
    }
    return lines;
}

QString ok(const QString& text) {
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
    int pictures;
};

void runOnAFreshCollection(const Case& c) {
    SCOPED_TRACE(c.check);
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString shots = studio.scratch("shots");
    ASSERT_TRUE(QDir().mkpath(shots));
    QProcessEnvironment env = studio.environment();
    env.insert("TANDRA_REORDER_SHOTS", shots);
    const StudioEnded ended = studio.run({"--drag-reorder", c.check}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    expectLines(reportLines(ended.output), c.lines, ended.output);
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
         {ok("the filters are in the active window"), ok("three filters (Gain, Gate, Suppress)"),
          ok("every card has a grip"), ok("dragged first in the chain (Suppress, Gain, Gate)"),
          ok("as one step (Reorder filters)"), ok("the cards are kept, only put in their new order"),
          ok("the Gate card has a slider"),
          ok("a slider drag up over the other cards leaves the chain (Suppress, Gain, Gate)"),
          ok("its step is the setting's (*"), ok("Alt+Down moves Gain one place later (Suppress, Gate, Gain)"),
          ok("and the focus stays on its grip (Reorder Gain)"), ok("two undos put the chain back (Gain, Gate, Suppress)"),
          "drag-reorder: ok"},
         2});
}

QStringList mixerLines(const QString& key) {
    return {ok("the mixer is the active window"),
            ok("five channels in name order (Mic 1, Mic 2, Mic 3, Mic 4, Mic 5)"),
            ok("every channel has a grip"),
            ok("dragged by its grip, Mic 4 lands before Mic 2 (Mic 1, Mic 4, Mic 2, Mic 3, Mic 5)"),
            ok("as one step, \"Reorder mixer\" (Reorder mixer)"),
            ok("every channel numbered in the new order"),
            ok("Mic 1 has its name on its row"),
            ok("dragged by its name, Mic 1 lands after Mic 3 (Mic 4, Mic 2, Mic 3, Mic 1, Mic 5)"),
            ok("Mic 2's fader is on screen"),
            ok("a fader drag over the other channels leaves the order (Mic 4, Mic 2, Mic 3, Mic 1, Mic 5)"),
            ok("and moves the volume (*"),
            ok("its step is the volume (Volume)"),
            ok("Alt+" + key + " moves Mic 3 one place (Mic 4, Mic 3, Mic 2, Mic 1, Mic 5)"),
            ok("and the focus is back on its grip (Reorder Mic 3)"),
            ok("undo takes back the keyboard move (Mic 4, Mic 2, Mic 3, Mic 1, Mic 5)"),
            ok("then the name drag (Mic 1, Mic 4, Mic 2, Mic 3, Mic 5)"),
            ok("then the grip drag, every number as it was (Mic 1, Mic 2, Mic 3, Mic 4, Mic 5)"),
            "drag-reorder: ok"};
}

TEST(DragReorderSoundRun, TheMixerReordersItsChannelsInItsRowsAndSideBySide) {
    runOnAFreshCollection({"mixer-rows", mixerLines("Up"), 3});
    runOnAFreshCollection({"mixer-vertical", mixerLines("Left"), 3});
}

TEST(DragReorderSoundRun, TheViewerMixMovesSourcesIntoOutOfAndWithinItsFolder) {
    runOnAFreshCollection(
        {"viewer-mix",
         {ok("the window is active"), ok("the rows show the model's order (Mic 3, Mic 4, Mic 1, Mic 2)"),
          ok("starts with Voice: Mic 1, Mic 2 | none: Mic 3, Mic 4"), ok("every source has a grip"),
          ok("dragged into the folder, between two of its sources (Voice: Mic 1, Mic 3, Mic 2 | none: Mic 4)"),
          ok("as one step (Into the group)"), ok("and the rows show it (*"), ok("Mic 1 has its name on its row"),
          ok("dragged by its name out of the folder (Voice: Mic 3, Mic 2 | none: Mic 4, Mic 1)"),
          ok("as one step (Out of the folder)"), ok("and the rows show it (*"),
          ok("reordered within the folder (Voice: Mic 2, Mic 3 | none: Mic 4, Mic 1)"), ok("as one step (Reorder)"),
          ok("and the rows show it (*"),
          ok("Alt+Down moves it into the folder below (Voice: Mic 1, Mic 2, Mic 3 | none: Mic 4)"),
          ok("and the rows show it (*"), ok("and the focus is back on its grip (Reorder Mic 1)"),
          ok("the rows follow the undos (*"),
          ok("four undos put back every folder and number (Voice: Mic 1, Mic 2 | none: Mic 3, Mic 4)"),
          "drag-reorder: ok"},
         3});
}

}  // namespace
}  // namespace tandra::selftest
