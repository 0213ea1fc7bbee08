// How often the studio wakes its GUI thread when nobody can see it: the real program on an X
// server of the benchmark's own runs its idle wake-up check ("--idle-wakeups") over a collection
// with two microphones, once per iteration, and the rates it measured are the counters:
// - all timer wake-ups a second shown, minimized and shown again, and the minimized share of the
//   shown rate (the check wants it under a third);
// - the mixer's meter polls a second shown (wanted about 30, at least 20), minimized (about one,
//   at most 1.5) and shown again, and the polls of the first half second back (at least 10);
// - the chat dock's reads a second while minimized (about one, at most 1.5).
// The check's own verdict is the counter "check_ok" (1 when every check held).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

#include "core/core_client.h"
#include "studio_program_support.h"
#include "testing/xvfb_server.h"

namespace {

using namespace tandra;

// The wake-ups of a run; a figure the run didn't write stays -1.
struct WakeupFigures {
    double shown = -1;
    double minimized = -1;
    double again = -1;
    double metersShown = -1;
    double metersMinimized = -1;
    double metersAgain = -1;
    double metersFirstHalfSecond = -1;
    double chatMinimized = -1;
    bool ok = false;
};

double figureAfter(const QString& output, const QString& pattern) {
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(output);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

WakeupFigures readFigures(const QString& output) {
    WakeupFigures figures;
    figures.shown = figureAfter(output, R"(idle-wakeups: shown: ([\d.]+) wakeups/s)");
    figures.minimized = figureAfter(output, R"(idle-wakeups: minimized: ([\d.]+) wakeups/s)");
    figures.again = figureAfter(output, R"(idle-wakeups: shown again: ([\d.]+) wakeups/s)");
    figures.metersShown = figureAfter(output, R"(shown, the meters poll at 30/s \(([\d.]+)/s\))");
    figures.metersMinimized = figureAfter(output, R"(minimized, the meters only look once a second \(([\d.]+)/s\))");
    figures.metersAgain = figureAfter(output, R"(shown again, the meters poll at 30/s \(([\d.]+)/s\))");
    figures.metersFirstHalfSecond = figureAfter(output, R"(shown again, the meters poll at once \((\d+) in)");
    figures.chatMinimized = figureAfter(output, R"(minimized, chat is read once a second \(([\d.]+)/s\))");
    figures.ok = output.contains("\nidle-wakeups: ok\n");
    return figures;
}

// A profile that took the first-run agreement and a collection of two scenes (the check adds its
// own "Mic" and "Desktop").
bool prepareHome(const QTemporaryDir& home) {
    if (!bench::acceptAgreement(home)) {
        return false;
    }
    CoreClient core;
    QString error;
    // A collection is written once it holds an edit.
    return core.open(home.filePath("collection"), &error) &&
           core.transact("Scene", QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", CoreClient::newId()}, {"name", "Second"}}}) &&
           core.saveNow(30000) && QFile::exists(QDir(home.filePath("collection")).filePath("collection.json"));
}

void BM_IdleWakeups(benchmark::State& state) {
    tandra::testing::XvfbServer server;
    if (server.name().empty()) {
        state.SkipWithError(tandra::testing::XvfbServer::missing().c_str());
        return;
    }
    const QString seconds = QString::number(state.range(0));
    WakeupFigures figures;
    for (auto _ : state) {
        QTemporaryDir home;
        if (!home.isValid() || !prepareHome(home)) {
            state.SkipWithError("no scratch profile or collection");
            return;
        }
        QProcess studio;
        studio.setProcessEnvironment(bench::studioEnvironment(home, server.name()));
        studio.setProcessChannelMode(QProcess::MergedChannels);
        studio.start(QStringLiteral(TANDRA_STUDIO_PROGRAM),
                     {"--collection", home.filePath("collection"), "--idle-wakeups", "--idle-wakeups-seconds", seconds});
        // Read as it writes: a full pipe would stall the program.
        QByteArray written;
        while (studio.state() != QProcess::NotRunning) {
            studio.waitForReadyRead(100);
            written += studio.readAll();
        }
        written += studio.readAll();
        if (studio.exitStatus() != QProcess::NormalExit) {
            state.SkipWithError("the studio did not end by itself");
            return;
        }
        const QString output = QString::fromUtf8(written);
        figures = readFigures(output);
        // The check's own lines, with the top wakers of each state, for whoever reads the run.
        for (const QString& line : output.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("idle-wakeups:"))) {
                std::fprintf(stderr, "%s\n", qPrintable(line));
            }
        }
        if (figures.shown < 0 || figures.minimized < 0) {
            std::fputs(output.toUtf8().constData(), stderr);
            state.SkipWithError("the check wrote no measurements");
            return;
        }
    }
    state.counters["shown_per_s"] = figures.shown;
    state.counters["minimized_per_s"] = figures.minimized;
    state.counters["shown_again_per_s"] = figures.again;
    state.counters["minimized_share"] = figures.shown > 0 ? figures.minimized / figures.shown : -1;
    state.counters["meters_shown_per_s"] = figures.metersShown;
    state.counters["meters_minimized_per_s"] = figures.metersMinimized;
    state.counters["meters_again_per_s"] = figures.metersAgain;
    state.counters["meters_first_half_second"] = figures.metersFirstHalfSecond;
    state.counters["chat_minimized_per_s"] = figures.chatMinimized;
    state.counters["check_ok"] = figures.ok ? 1 : 0;
}
// Each state measured for the given seconds (the check's own default is 5).
BENCHMARK(BM_IdleWakeups)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
