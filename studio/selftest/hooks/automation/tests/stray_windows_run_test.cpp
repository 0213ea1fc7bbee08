// The stray-window check in the real program under an X server: a camera, two picture-detector
// editors and both raid windows come and go, each stage noted in order with the count of stray
// windows so far, the verdict and exit code following the count; the camera and the editors show
// no window of their own; it never adds its camera to the user's own collection.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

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
    // The camera, its inspector and the picture-detector editors show nothing of their own.
    EXPECT_EQ(counts.mid(0, 6), QList<int>(6, 0)) << told;
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << "the counts never fall: " << told;
    // The verdict and the exit code follow the last count.
    const int shown = counts.last();
    EXPECT_TRUE(ended.output.contains(QStringLiteral("stray-windows: %1 (%2 shown)\n")
                                          .arg(shown == 0 ? "ok" : "FAIL")
                                          .arg(shown)))
        << told;
    EXPECT_EQ(ended.code, shown == 0 ? 0 : 8) << told;
    // The check's own camera took the next free name and was the one selected.
    EXPECT_TRUE(ended.output.contains("Camera 2")) << told;
    EXPECT_FALSE(ended.output.contains("couldn't select")) << told;

    const StudioEnded own = studio.run({"--snapshot", studio.scratch("unused.png"), "--stray-window-check"}, false);
    ASSERT_TRUE(own.finished) << own.output.toStdString();
    EXPECT_EQ(own.code, 2) << own.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
