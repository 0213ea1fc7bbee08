// A program that sets crash reporting up through the studio's own code, as the studio program
// does in a build without sanitizers: the report beside its session log, the restart armed with
// "--recovered-from-crash". Its first run crashes in a worker thread; the run the crash helper
// starts again writes down its arguments and what the studio's next start reads of the crash.
//
// tandra-studio <log folder> [arguments the restart added]

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <thread>

#include "diagnostics/crash_setup.h"

namespace {

[[gnu::noinline]] void writeThroughNull(volatile int* target) {
    *target = 11;
}

[[gnu::noinline]] void studioWorkerCrashes() {
    tandra::crash::guardThread();
    writeThroughNull(nullptr);
}

[[gnu::noinline]] void mainThreadWaits(std::thread& worker) {
    worker.join();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: tandra-studio <log folder>\n");
        return 64;
    }
    const QString log = arguments.at(1) + QStringLiteral("/session.txt");
    if (arguments.contains(QStringLiteral("--crashed-at"))) {
        QStringList lines = arguments.mid(1);
        lines << QStringLiteral("notes:") << tandra::crash::notePreviousSession(log);
        lines << QStringLiteral("crash time: %1").arg(tandra::crash::previousCrashTime());
        QFile out(arguments.at(1) + QStringLiteral("/restarted.txt.part"));
        if (!out.open(QIODevice::WriteOnly)) {
            return 65;
        }
        out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        out.close();
        // Whole or not at all: the test reads it once it has its name.
        return QFile::rename(out.fileName(), arguments.at(1) + QStringLiteral("/restarted.txt")) ? 0 : 66;
    }
    QFile started(log);
    if (!started.open(QIODevice::WriteOnly)) {
        return 67;
    }
    started.write("session started\n");
    started.close();
    tandra::crash::installForLog(log);
    if (!tandra::crash::armRestart(true, {arguments.at(1), QStringLiteral("--recovered-from-crash")})) {
        std::printf("not armed\n");
        return 68;
    }
    std::printf("armed\n");
    std::fflush(stdout);
    std::thread worker(studioWorkerCrashes);
    mainThreadWaits(worker);
    return 0;
}
