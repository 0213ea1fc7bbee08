// The stray-window check in the real program under an X server: a camera, two picture-detector
// editors and both raid windows come and go, each stage noted in order with the count of stray
// windows so far, and none shows a window of its own; it never adds its camera to the user's own
// collection.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(StrayWindowRuns, OrdinaryWorkShowsNoStrayWindowAndNotesEveryStage) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // A camera of that name already there: the check's own gets the next free name.
    ASSERT_TRUE(studio.edit("Camera", [](const StateReaders&) {
        return QJsonArray{QJsonObject{{"cmd", "create_source"}, {"id", CoreClient::newId()},
                                      {"type_id", "tandra.camera"}, {"name", "Camera"},
                                      {"props", QJsonObject{{"values", QJsonObject{}}}}, {"audio", QJsonValue()}}};
    }));
    const StudioEnded ended = studio.run({"--snapshot", studio.scratch("unused.png"), "--stray-window-check"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const std::string told = ended.output.toStdString();
    const QRegularExpression notesLine(R"(stray-windows: ((?:[a-z-]+ \d+, )*[a-z-]+ \d+)\n)");
    const QRegularExpressionMatch notes = notesLine.match(ended.output);
    ASSERT_TRUE(notes.hasMatch()) << told;
    QStringList stages;
    QList<int> counts;
    for (const QString& note : notes.captured(1).split(", ")) {
        stages.append(note.section(' ', 0, 0));
        counts.append(note.section(' ', 1, 1).toInt());
    }
    EXPECT_EQ(stages, QStringList({"camera-added", "camera-inspector", "detector-built", "detector-shown",
                                   "detector-built", "detector-shown", "raid-built", "raid-shown", "raid-built",
                                   "raid-shown"}))
        << told;
    ASSERT_EQ(counts.size(), 10) << told;
    // Nothing built or shown shows a window of its own: the raid windows' end button stays inside
    // its window (it was made visible before it had one).
    EXPECT_EQ(counts, QList<int>(10, 0)) << told;
    EXPECT_TRUE(ended.output.contains(QStringLiteral("stray-windows: ok (0 shown)\n"))) << told;
    EXPECT_EQ(ended.code, 0) << told;
    // The check's own camera took the next free name and was the one selected.
    EXPECT_TRUE(ended.output.contains("Camera 2")) << told;
    EXPECT_FALSE(ended.output.contains("couldn't select")) << told;

    const StudioEnded own = studio.run({"--snapshot", studio.scratch("unused.png"), "--stray-window-check"}, false);
    ASSERT_TRUE(own.finished) << own.output.toStdString();
    EXPECT_EQ(own.code, 2) << own.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
