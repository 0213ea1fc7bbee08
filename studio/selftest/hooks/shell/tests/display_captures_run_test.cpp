// The real program started on a collection of seven display captures, two of them on air, under
// an X server the test starts: the preview presented by the graphics card into its window (as a
// user has it), the captures opening at once, each on X connections of its own beside Qt's and
// the card's. It draws, is still running 15 s later, and a SIGTERM ends it the way its Quit does.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <signal.h>

#include "core/core_client.h"
#include "selftest/tests/studio_run.h"
#include "testing/qt_eventually.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// A display capture of `display` and its layer over the whole canvas, in `scene`.
QJsonArray displayCapture(const QString& name, const QString& display, const QString& scene, const QString& canvas,
                          int number) {
    const QString source = CoreClient::newId();
    return {QJsonObject{{"cmd", "create_source"},
                        {"id", source},
                        {"type_id", "tandra.display_capture"},
                        {"name", name},
                        {"props", QJsonObject{{"values", QJsonObject{{"display", QJsonObject{{"t", "text"},
                                                                                           {"v", display}}}}}}}},
            QJsonObject{{"cmd", "add_item"},
                        {"scene", scene},
                        {"canvas", canvas},
                        {"item", QJsonObject{{"id", CoreClient::newId()},
                                             {"scene_item_id", number},
                                             {"content", QJsonObject{{"kind", "source"}, {"source", source}}},
                                             {"visible", true},
                                             {"locked", false},
                                             {"placement", QJsonObject{{"kind", "full_canvas"}}},
                                             {"crop", QJsonObject{{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}}},
                                             {"blend", "normal"},
                                             {"pin_top", false}}}}};
}

TEST(DisplayCapturesRun, SevenDisplayCapturesDrawForFifteenSecondsAndQuitInOrder) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // Every capture names a display this desktop lacks, as in a collection made on another
    // machine, so each tries again every two seconds on new connections: two on air, five in
    // another scene.
    const QString elsewhere = CoreClient::newId();
    const bool made = studio.edit("Seven display captures", [&](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        const QString onAir = state.programScene();
        QJsonArray commands{QJsonObject{{"cmd", "create_scene"}, {"id", elsewhere}, {"name", "Elsewhere"}}};
        for (int i = 1; i <= 7; ++i) {
            const bool shown = i <= 2;
            for (const QJsonValue& command :
                 displayCapture(QStringLiteral("Display Capture %1").arg(i), QStringLiteral("DP-%1").arg(i),
                                shown ? onAir : elsewhere, canvas, shown ? i : i - 2)) {
                commands.append(command);
            }
        }
        return commands;
    });
    ASSERT_TRUE(made) << "the captures weren't added";

    QProcessEnvironment env = studio.environment();
    // The preview as a user has it: the card presents the program straight to its window.
    env.remove("TANDRA_PREVIEW");
    env.remove("TANDRA_PREVIEW_PRESENT");
    env.insert("TANDRA_LOG_PERF_MS", "1000");
    std::unique_ptr<QProcess> program = studio.start({}, env);
    ASSERT_NE(program, nullptr) << "the program didn't start";
    // A period's line gives the time of the program frames drawn ("frame … ms") only when some were.
    const QRegularExpression framesDrawn(QStringLiteral("\\[perf\\] frames [0-9]+ made [^|]*\\| frame [0-9.]+ ms"));
    const bool drawing = testing_support::eventually([&] {
        return framesDrawn.match(studio.outputSoFar()).hasMatch() || program->state() == QProcess::NotRunning;
    });
    ASSERT_TRUE(drawing && program->state() == QProcess::Running)
        << "it never drew: " << studio.outputSoFar().toStdString();

    // Fifteen seconds of the captures trying again and again; then it still runs and reports.
    program->waitForFinished(15000);
    ASSERT_EQ(program->state(), QProcess::Running) << studio.outputSoFar().toStdString();
    const qsizetype seen = studio.outputSoFar().size();
    const QRegularExpression reported(QStringLiteral("\\[perf\\] frames "));
    EXPECT_TRUE(testing_support::eventually([&] {
        return reported.match(studio.outputSoFar().mid(seen)).hasMatch() ||
               program->state() != QProcess::Running;
    }) && program->state() == QProcess::Running)
        << studio.outputSoFar().toStdString();

    ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    const StudioEnded ended = studio.ended(*program);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.log.contains("shutdown: SIGTERM: Studio quits as its Quit does")) << ended.log.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("shutdown: done in [0-9]+ ms")).match(ended.log).hasMatch())
        << ended.log.toStdString();
    EXPECT_FALSE(ended.log.contains("the quit did not finish in time")) << ended.log.toStdString();
    EXPECT_EQ(ended.log.count("Tandra Studio log, ended"), 1) << ended.log.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
