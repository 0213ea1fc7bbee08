// The mixer's drag-reorder check in the real program under an X server: its channels in the rows
// and the side-by-side layouts print every line passing on a clean collection, each held drag
// pictured.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QStringList>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QStringList mixerReportLines(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split('\n')) {
        // The program's log shares the channel: a line may follow a part of one of its lines.
        if (const qsizetype at = line.indexOf("drag-reorder: "); at >= 0) {
            lines.append(line.mid(at));
        }
    }
    return lines;
}

QString mixerOk(const QString& text) {
    return "drag-reorder: ok   " + text;
}

// An expected line ending in "*" stands for every line that starts with the rest (the figures
// of a line the check doesn't fix).
void expectMixerLines(const QStringList& printed, const QStringList& expected, const QString& output) {
    ASSERT_EQ(printed.size(), expected.size()) << output.toStdString();
    for (int i = 0; i < expected.size(); ++i) {
        if (expected[i].endsWith('*')) {
            EXPECT_TRUE(printed[i].startsWith(expected[i].chopped(1))) << printed[i].toStdString();
        } else {
            EXPECT_EQ(printed[i], expected[i]);
        }
    }
}

struct MixerCase {
    const char* check;
    QStringList lines;
    int pictures;  // -1: the run takes no pictures
};

void runMixerOnAFreshCollection(const MixerCase& c) {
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
    expectMixerLines(mixerReportLines(ended.output), c.lines, ended.output);
    QStringList pictures;
    for (int i = 1; i <= c.pictures; ++i) {
        pictures.append(QString("held-%1.png").arg(i, 2, 10, QChar('0')));
    }
    EXPECT_EQ(QDir(shots).entryList(QDir::Files, QDir::Name), pictures);
    for (const QString& picture : pictures) {
        EXPECT_FALSE(QImage(QDir(shots).filePath(picture)).isNull()) << picture.toStdString();
    }
}

QStringList mixerLines(const QString& key) {
    return {mixerOk("the mixer is the active window"),
            mixerOk("five channels in name order (Mic 1, Mic 2, Mic 3, Mic 4, Mic 5)"),
            mixerOk("every channel has a grip"),
            mixerOk("dragged by its grip, Mic 4 lands before Mic 2 (Mic 1, Mic 4, Mic 2, Mic 3, Mic 5)"),
            mixerOk("as one step, \"Reorder mixer\" (Reorder mixer)"),
            mixerOk("every channel numbered in the new order"),
            mixerOk("Mic 1 has its name on its row"),
            mixerOk("dragged by its name, Mic 1 lands after Mic 3 (Mic 4, Mic 2, Mic 3, Mic 1, Mic 5)"),
            mixerOk("Mic 2's fader is on screen"),
            mixerOk("a fader drag over the other channels leaves the order (Mic 4, Mic 2, Mic 3, Mic 1, Mic 5)"),
            mixerOk("and moves the volume (*"),
            mixerOk("its step is the volume (Volume)"),
            mixerOk("Alt+" + key + " moves Mic 3 one place (Mic 4, Mic 3, Mic 2, Mic 1, Mic 5)"),
            mixerOk("and the focus is back on its grip (Reorder Mic 3)"),
            mixerOk("undo takes back the keyboard move (Mic 4, Mic 2, Mic 3, Mic 1, Mic 5)"),
            mixerOk("then the name drag (Mic 1, Mic 4, Mic 2, Mic 3, Mic 5)"),
            mixerOk("then the grip drag, every number as it was (Mic 1, Mic 2, Mic 3, Mic 4, Mic 5)"),
            "drag-reorder: ok"};
}

TEST(DragReorderMixerRun, TheMixerReordersItsChannelsInItsRowsAndSideBySide) {
    runMixerOnAFreshCollection({"mixer-rows", mixerLines("Up"), 3});
    runMixerOnAFreshCollection({"mixer-vertical", mixerLines("Left"), 3});
}

}  // namespace
}  // namespace tandra::selftest
