// What a browser source costs the studio while its page stays still: the real program on an X
// server of the benchmark's own, its program showing 300 colour pictures and a 1920 x 1080 web
// page over the whole canvas, left alone; after a warm-up its process CPU over 30 s, as a share
// of one core, read from /proc/<pid>/stat. Three shows: the empty show (the pictures without a
// page), a still page, and a page whose clock text changes twice a second. Beside the studio's
// share, the browser helper program's own and that of the engine processes it starts (the pages'
// renderers). A still page should cost the studio what the empty show costs, a page painting
// twice a second about two drawings a second more; the helper should take under 3 % of a core
// for a still page and under 10 % for one painting twice a second.
//
// TANDRA_BENCH_STUDIO names another studio program to measure (an earlier build, say).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "studio_program_support.h"
#include "testing/xvfb_server.h"
#include "window_bench_support.h"

namespace {

using namespace tandra;

constexpr int kPictures = 300;
constexpr int kWarmUpSeconds = 10;
constexpr int kMeasuredSeconds = 30;

enum class Show { Empty = 0, StillPage = 1, TickingPage = 2 };

const char* const kStillPage =
    "<html><body style='margin:0;background:transparent'>"
    "<div style='position:absolute;left:60px;top:60px;padding:20px;font:48px sans-serif;"
    "color:#fff;background:rgba(0,0,0,.6)'>Welcome to the stream</div></body></html>";

const char* const kTickingPage =
    "<html><body style='margin:0;background:transparent'>"
    "<div id=t style='position:absolute;left:60px;top:60px;padding:20px;font:48px sans-serif;"
    "color:#fff;background:rgba(0,0,0,.6)'>--</div><script>"
    "let n=0;setInterval(()=>{document.getElementById('t').textContent='Tick '+(++n)},500);"
    "</script></body></html>";

QJsonObject browserSource(const QString& id, const QString& file) {
    const auto number = [](int v) { return QJsonObject{{"t", "int"}, {"v", v}}; };
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", "tandra.browser"},
            {"name", "Overlay"},
            {"props",
             QJsonObject{{"values",
                          QJsonObject{{"url", QJsonObject{{"t", "url"},
                                                          {"v", "file://" + file}}},
                                      {"width", number(1920)},
                                      {"height", number(1080)}}}}}};
}

// The collection of the show: the pictures, each a small box of its own, and the page on top.
bool writeCollection(const QString& folder, const QString& pageFile, Show show) {
    char* failure = nullptr;
    TandraCore* core = core_open(folder.toUtf8().constData(), &failure);
    if (core == nullptr) {
        core_free_string(failure);
        return false;
    }
    const QJsonObject state = bench::parsed(core_state(core));
    const QString canvas = bench::mainCanvasId(state);
    const QString scene = bench::idOf(1, 0);
    QJsonArray commands;
    commands.append(QJsonObject{{"cmd", "create_scene"}, {"id", scene}, {"name", "Show"}});
    int z = 0;
    if (show != Show::Empty) {
        commands.append(browserSource(bench::idOf(6, 0), pageFile));
        commands.append(bench::layerCommand(scene, canvas, bench::idOf(7, 0), bench::idOf(6, 0),
                                            z++, QJsonObject{{"kind", "full_canvas"}}));
    }
    for (int n = 0; n < kPictures; ++n, ++z) {
        commands.append(bench::colourSource(bench::idOf(4, n), n));
        commands.append(bench::freeLayer(scene, canvas, bench::idOf(5, n), bench::idOf(4, n), z,
                                         QJsonArray{0.003 * (n % 300), 0.0025 * (n % 350)}, 0.1));
    }
    commands.append(QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", scene}});
    return bench::commitAndClose(core, commands);
}

// A process's user and system CPU so far in clock ticks, its parent and its name (as the kernel
// keeps it, the first 15 bytes); none once it is gone.
struct ProcessTimes {
    long parent = 0;
    unsigned long long ticks = 0;
    std::string name;
};
std::optional<ProcessTimes> processTimes(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.find('(') == std::string::npos ||
        line.rfind(')') == std::string::npos) {
        return std::nullopt;
    }
    ProcessTimes times;
    times.name = line.substr(line.find('(') + 1, line.rfind(')') - line.find('(') - 1);
    // After the name: state, parent, then 10 fields up to utime and stime.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string state;
    rest >> state >> times.parent;
    std::string skipped;
    for (int field = 0; field < 9; ++field) {
        rest >> skipped;
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    rest >> user >> system;
    times.ticks = user + system;
    return times;
}

// The CPU ticks of the studio's descendants: the browser helper programs, and the processes
// they start (the engine's renderers and its other helpers).
struct HelperTicks {
    unsigned long long helpers = 0;
    unsigned long long engine = 0;
};
HelperTicks descendantTicks(long studio) {
    HelperTicks ticks;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::map<long, ProcessTimes> all;
    for (const QString& entry : entries) {
        bool number = false;
        const long pid = entry.toLong(&number);
        if (number) {
            if (const std::optional<ProcessTimes> times = processTimes(pid)) {
                all[pid] = *times;
            }
        }
    }
    const std::string helperName = "tandra-web-help";  // the program's name as the kernel cuts it
    for (const auto& [pid, times] : all) {
        for (long up = times.parent; up > 1;) {
            if (up == studio) {
                (times.name == helperName ? ticks.helpers : ticks.engine) += times.ticks;
                break;
            }
            const auto parent = all.find(up);
            up = parent == all.end() ? 0 : parent->second.parent;
        }
    }
    return ticks;
}

void BM_WebPageIdleCpu(benchmark::State& state) {
    const Show show = static_cast<Show>(state.range(0));
    tandra::testing::XvfbServer server("1920x1080x24");
    if (server.name().empty()) {
        state.SkipWithError(tandra::testing::XvfbServer::missing().c_str());
        return;
    }
    const QByteArray other = qgetenv("TANDRA_BENCH_STUDIO");
    const QString program = other.isEmpty() ? QStringLiteral(TANDRA_STUDIO_PROGRAM)
                                            : QString::fromLocal8Bit(other);
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    double studioShare = -1;
    double helperShare = -1;
    double engineShare = -1;
    for (auto _ : state) {
        QTemporaryDir home;
        const QString pageFile = home.filePath("page.html");
        QFile page(pageFile);
        if (!home.isValid() || !bench::acceptAgreement(home) || !page.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no scratch profile");
            return;
        }
        page.write(show == Show::TickingPage ? kTickingPage : kStillPage);
        page.close();
        if (!writeCollection(home.filePath("collection"), pageFile, show)) {
            state.SkipWithError("the collection was not written");
            return;
        }
        QProcess studio;
        studio.setProcessEnvironment(bench::studioEnvironment(home, server.name()));
        studio.setProcessChannelMode(QProcess::MergedChannels);
        studio.start(program, {"--collection", home.filePath("collection")});
        if (!studio.waitForStarted(30000)) {
            state.SkipWithError("the studio did not start");
            return;
        }
        const long pid = static_cast<long>(studio.processId());
        QByteArray written;
        const auto readFor = [&](int seconds) { bench::readStudioFor(studio, written, seconds); };
        readFor(kWarmUpSeconds);
        const std::optional<ProcessTimes> before = processTimes(pid);
        const HelperTicks helpersBefore = descendantTicks(pid);
        const auto start = std::chrono::steady_clock::now();
        readFor(kMeasuredSeconds);
        const std::optional<ProcessTimes> after = processTimes(pid);
        const HelperTicks helpersAfter = descendantTicks(pid);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        studio.terminate();
        if (!studio.waitForFinished(30000)) {
            studio.kill();
            studio.waitForFinished(10000);
        }
        if (!before || !after) {
            std::fputs(written.constData(), stderr);
            state.SkipWithError("the studio ended before it was measured");
            return;
        }
        studioShare = 100.0 * static_cast<double>(after->ticks - before->ticks) / tick / seconds;
        // A helper that ended meanwhile takes its ticks with it: no share then.
        const auto share = [&](unsigned long long from, unsigned long long to) {
            return to >= from ? 100.0 * static_cast<double>(to - from) / tick / seconds : -1;
        };
        helperShare = share(helpersBefore.helpers, helpersAfter.helpers);
        engineShare = share(helpersBefore.engine, helpersAfter.engine);
    }
    state.counters["studio_cpu_percent"] = studioShare;
    state.counters["web_helper_cpu_percent"] = helperShare;
    state.counters["web_engine_cpu_percent"] = engineShare;
}
BENCHMARK(BM_WebPageIdleCpu)
    ->ArgName("show")  // 0 the empty show, 1 a still page, 2 a page painting twice a second
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
