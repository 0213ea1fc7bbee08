// The real program with a colour and two display captures on air while its program clock stays
// inside one tick for twelve seconds (the test hooks' held tick, with the renderer's lock held, as
// a clock starved of the processor behaves):
// the window goes on answering, so the hang watch, told to speak after three seconds without a
// beat, never says it stopped; nothing the window asks waits on a lock the tick holds; the
// performance line of each second says the pipelines are not known yet rather than waiting; and
// once the tick ends the program goes on and a SIGTERM ends it as its Quit does.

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

// A source of `type` with `values` and its layer over the whole canvas, in `scene`.
QJsonArray onAir(const QString& type, const QString& name, const QJsonObject& values, const QString& scene,
                 const QString& canvas, int number) {
    const QString source = CoreClient::newId();
    return {QJsonObject{{"cmd", "create_source"},
                        {"id", source},
                        {"type_id", type},
                        {"name", name},
                        {"props", QJsonObject{{"values", values}}}},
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

constexpr const char* kHeld = "[test] the program clock holds its tick for 12000 ms";
constexpr const char* kEnded = "[test] the program clock's held tick ends";

TEST(HeldTickRun, TheWindowAnswersAndThePerformanceLineSaysNotKnownYetWhileATickIsHeld) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // The captures name displays this desktop lacks, so they try again every two seconds.
    ASSERT_TRUE(studio.edit("A show on air", [](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        const QString scene = state.programScene();
        QJsonArray commands = onAir("tandra.color", "Backdrop", {}, scene, canvas, 1);
        for (int i = 1; i <= 2; ++i) {
            const QJsonObject display{{"display", QJsonObject{{"t", "text"}, {"v", QStringLiteral("DP-%1").arg(i)}}}};
            for (const QJsonValue& command :
                 onAir("tandra.display_capture", QStringLiteral("Display Capture %1").arg(i), display, scene, canvas, i + 1)) {
                commands.append(command);
            }
        }
        return commands;
    })) << "the show wasn't made";
    QProcessEnvironment env = studio.environment();
    // The preview as a user has it, drawn by the program clock on the graphics card.
    env.remove("TANDRA_PREVIEW");
    env.remove("TANDRA_PREVIEW_PRESENT");
    env.insert("TANDRA_TEST_HOOKS", "1");
    env.insert("TANDRA_TEST_HOLD_TICK_MS", "12000");
    env.insert("TANDRA_HANG_UI_MS", "3000");
    env.insert("TANDRA_LOG_PERF_MS", "1000");
    std::unique_ptr<QProcess> program = studio.start({}, env);
    ASSERT_NE(program, nullptr) << "the program didn't start";
    const bool heldAndEnded = testing_support::eventually(
        [&] { return studio.outputSoFar().contains(kEnded) || program->state() == QProcess::NotRunning; },
        3 * testing_support::hangLimitMs);
    ASSERT_TRUE(heldAndEnded && program->state() == QProcess::Running) << studio.outputSoFar().toStdString();

    const QString output = studio.outputSoFar();
    const qsizetype held = output.indexOf(kHeld);
    ASSERT_GE(held, 0) << output.toStdString();
    const QString during = output.mid(held, output.indexOf(kEnded) - held);
    EXPECT_FALSE(during.contains("hasn't responded")) << during.toStdString();
    EXPECT_GE(during.count(QRegularExpression(QStringLiteral("\\[perf\\] .*pipelines not known yet"))), 2)
        << during.toStdString();
    EXPECT_FALSE(output.contains("[window] the window thread waits")) << output.toStdString();

    // The clock goes on: the next line counts its ticks again.
    const qsizetype seen = studio.outputSoFar().size();
    const QRegularExpression ticking(QStringLiteral("\\[perf\\] frames [0-9]+ made \\([0-9.]+/s\\), [0-9]+ missed \\("));
    EXPECT_TRUE(testing_support::eventually([&] {
        return ticking.match(studio.outputSoFar().mid(seen)).hasMatch() || program->state() != QProcess::Running;
    })) << studio.outputSoFar().mid(seen).toStdString();

    ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    const StudioEnded ended = studio.ended(*program);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.log.contains("shutdown: SIGTERM: Studio quits as its Quit does")) << ended.log.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
