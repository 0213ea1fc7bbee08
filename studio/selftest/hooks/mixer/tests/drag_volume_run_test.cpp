// The fader drag check in the real program under an X server: the main window's mixer fader is
// dragged to and fro under load, the run ends by itself with a code the check gives, the
// measuring lines have their form (their figures are the benchmark's to judge) and the dragged
// volume reached the core; a mixer with nothing to drag and a layer that isn't there end early.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

#include "selftest/hooks/mixer/drag_volume_hook.h"
#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(DragVolumePath, SweepsBetweenFifteenAndEightyFivePercentTwentyStepsEachWay) {
    struct Case {
        int move;
        double fraction;
    };
    const Case cases[] = {{1, 0.15 + 0.7 / 19}, {19, 0.85}, {20, 0.85}, {39, 0.15}, {40, 0.15}, {41, 0.15 + 0.7 / 19}};
    for (const Case& c : cases) {
        EXPECT_NEAR(dragVolumeFraction(c.move), c.fraction, 1e-9) << c.move;
    }
    EXPECT_EQ(percentile95({5, 1, 4, 2, 3}), 5);
    EXPECT_EQ(percentile95({}), 0);
}

TEST(DragVolumeRun, TheFaderFollowsTheDragAndTheRunReportsItsMeasures) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        SCOPED_TRACE("no sound source: nothing to drag");
        const StudioEnded ended = studio.run({"--drag-volume", "rows"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 5) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("drag-volume: no fader to drag")) << ended.output.toStdString();
    }
    // A microphone with a layer in the scene the mixer shows.
    ASSERT_TRUE(studio.edit("Microphone", [](const StateReaders& state) {
        const QString mic = CoreClient::newId();
        return QJsonArray{QJsonObject{{"cmd", "create_source"},
                                      {"id", mic},
                                      {"type_id", "tandra.audio_input"},
                                      {"name", "Mic"},
                                      {"props", QJsonObject{{"values", QJsonObject{}}}},
                                      {"audio", newSourceSound("public")}},
                          testing_support::fullLayer(state.editScene(), state.mainCanvas().value("id").toString(),
                                                     CoreClient::newId(), mic)};
    }));
    {
        SCOPED_TRACE("a layer that isn't there");
        const StudioEnded ended = studio.run({"--drag-volume", "rows", "--drag-select", "Nowhere"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 4) << ended.output.toStdString();
    }
    const StudioEnded ended =
        studio.run({"--drag-volume", "rows", "--drag-moves", "12", "--drag-busy", "2", "--drag-locked", "--drag-load", "1"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    // Whether the moves kept up is the benchmark's question: 7 is a run that ended as it should.
    EXPECT_TRUE(ended.code == 0 || ended.code == 7) << ended.code << ended.output.toStdString();
    const QString ms = R"(\d+\.\d\d ms)";
    const QStringList forms{
        R"(drag-volume: grabbed the handle true at QPoint\(\d+,\d+\) of QSize\(\d+, \d+\) enabled true \S+ -?\d+ -?\d+ -?\d+)",
        "drag-volume: 12 moves, UI thread per move: average " + ms + ", 95% under " + ms + ", worst " + ms,
        "drag-volume: UI thread's own work per move: average " + ms + ", 95% under " + ms + ", worst " + ms,
        R"(drag-volume: (machine load \d+\.\d on \d+ cores|\d+ cores \(no load average here\)))",
        R"(drag-volume: slider let go at -?\d+)",
        // The fader ended at 15 % of its track: the volume is no longer 0 dB.
        R"(drag-volume: gains now -\d+\.\d \| unexpected windows shown 0)",
        R"(drag-volume: rebuilt (nothing|[a-z-]+ \d+))"};
    for (const QString& form : forms) {
        EXPECT_TRUE(QRegularExpression(form).match(ended.output).hasMatch()) << form.toStdString() << "\n"
                                                                             << ended.output.toStdString();
    }
    if (ended.code == 7) {
        EXPECT_TRUE(ended.output.contains("drag-volume: too slow to follow the hand"));
    }
}

}  // namespace
}  // namespace tandra::selftest
