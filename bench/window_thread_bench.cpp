// What an ordinary show costs the studio's window thread: the real program on an X server of the
// benchmark's own, its program showing a capture of that X screen, a looping 720p video with its
// sound, a text and a picture, three web pages in a scene off air, left alone; after a warm-up the
// CPU of the whole process and of its main (window) thread over 30 s, as shares of one core, read
// from /proc/<pid>/task/<tid>/stat. Two previews: presented by the renderer into its window, and
// the compatible way (TANDRA_PREVIEW_PRESENT=0), each picture copied back and painted by the
// window thread. The busiest threads go to the error stream by name.
//
// TANDRA_BENCH_STUDIO names another studio program to measure (an earlier build, say).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "studio_program_support.h"
#include "testing/xvfb_server.h"
#include "window_bench_support.h"

namespace {

using namespace tandra;

constexpr int kWarmUpSeconds = 15;
constexpr int kMeasuredSeconds = 30;

const char* const kPage =
    "<html><body style='margin:0;background:transparent'>"
    "<div style='position:absolute;left:60px;top:60px;padding:20px;font:48px sans-serif;"
    "color:#fff;background:rgba(0,0,0,.6)'>Be right back</div></body></html>";

QJsonObject sourceCommand(const QString& id, const char* type, const QString& name,
                          const QJsonObject& values) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", type},
            {"name", name},
            {"props", QJsonObject{{"values", values}}}};
}

QJsonObject path(const QString& file) {
    return {{"t", "path"}, {"v", file}};
}

// A 20 s looping clip of ffmpeg's test picture with a tone.
bool writeClip(const QString& file) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=1280x720:rate=30", "-f", "lavfi", "-i",
                            "sine=frequency=440", "-t", "20", "-c:v", "libx264", "-pix_fmt",
                            "yuv420p", "-c:a", "aac", file});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

bool writePicture(const QString& file) {
    QImage picture(640, 360, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        }
    }
    return picture.save(file);
}

// The collection of the show: the screen over the whole canvas, the video, the picture and the
// text over it.
bool writeCollection(const QString& folder, const QString& clip, const QString& picture,
                     const QString& page) {
    char* failure = nullptr;
    TandraCore* core = core_open(folder.toUtf8().constData(), &failure);
    if (core == nullptr) {
        core_free_string(failure);
        return false;
    }
    const QJsonObject state = bench::parsed(core_state(core));
    const QString canvas = bench::mainCanvasId(state);
    const QString scene = bench::idOf(1, 0);
    const QJsonObject yes{{"t", "bool"}, {"v", true}};
    QJsonArray commands;
    commands.append(QJsonObject{{"cmd", "create_scene"}, {"id", scene}, {"name", "Show"}});
    commands.append(sourceCommand(bench::idOf(4, 0), "tandra.display_capture", "Screen", {}));
    QJsonObject clipSource = sourceCommand(bench::idOf(4, 1), "tandra.media", "Clip",
                                           QJsonObject{{"file", path(clip)}, {"loop", yes}});
    // Its sound is heard: the mixer shows it.
    clipSource.insert("audio", QJsonObject{{"gain_db", QJsonValue::Null},
                                           {"pan", 0.0},
                                           {"muted", false},
                                           {"mono", false},
                                           {"sync_offset", 0.0},
                                           {"tracks", 1},
                                           {"monitor", "off"},
                                           {"visibility", "public"},
                                           {"group", QJsonValue::Null},
                                           {"stem", true},
                                           {"sort_order", 0},
                                           {"viewer_volume", 1.0},
                                           {"viewer_muted", false}});
    commands.append(clipSource);
    commands.append(sourceCommand(bench::idOf(4, 2), "tandra.image", "Picture",
                                  QJsonObject{{"file", path(picture)}}));
    commands.append(sourceCommand(
        bench::idOf(4, 3), "tandra.text", "Caption",
        QJsonObject{{"text", QJsonObject{{"t", "text"}, {"v", "Welcome to the stream"}}}}));
    // The last layer is the top one: the screen lies under the rest.
    commands.append(bench::layerCommand(scene, canvas, bench::idOf(5, 0), bench::idOf(4, 0), 0,
                                        QJsonObject{{"kind", "full_canvas"}}));
    commands.append(bench::freeLayer(scene, canvas, bench::idOf(5, 1), bench::idOf(4, 1), 1,
                                     QJsonArray{0.5, 0.05}, 0.45));
    commands.append(bench::freeLayer(scene, canvas, bench::idOf(5, 2), bench::idOf(4, 2), 2,
                                     QJsonArray{0.05, 0.55}, 0.6));
    commands.append(bench::freeLayer(scene, canvas, bench::idOf(5, 3), bench::idOf(4, 3), 3,
                                     QJsonArray{0.05, 0.05}, 1.0));
    // Three pages in a scene of their own, off air.
    const QString pages = bench::idOf(1, 1);
    commands.append(QJsonObject{{"cmd", "create_scene"}, {"id", pages}, {"name", "Pages"}});
    for (int n = 0; n < 3; ++n) {
        const QJsonObject number{{"t", "int"}, {"v", n == 0 ? 1920 : 800}};
        commands.append(sourceCommand(
            bench::idOf(6, n), "tandra.browser", QStringLiteral("Page %1").arg(n + 1),
            QJsonObject{{"url", QJsonObject{{"t", "url"}, {"v", "file://" + page}}},
                        {"width", number},
                        {"height", QJsonObject{{"t", "int"}, {"v", n == 0 ? 1080 : 600}}}}));
        commands.append(bench::freeLayer(pages, canvas, bench::idOf(7, n), bench::idOf(6, n), n,
                                         QJsonArray{0.1 * n, 0.1 * n}, 0.5));
    }
    commands.append(QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", scene}});
    return bench::commitAndClose(core, commands);
}

struct ThreadTimes {
    std::string name;
    unsigned long long ticks = 0;
};

// Each thread of the process by id: its name and its user and system CPU so far in clock ticks.
std::map<long, ThreadTimes> threadTimes(long pid) {
    std::map<long, ThreadTimes> threads;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& entry : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream stat((tasks + "/" + entry + "/stat").toStdString());
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        // After the name: state, then 10 fields up to utime and stime.
        std::istringstream rest(line.substr(close + 2));
        std::string skipped;
        for (int field = 0; field < 11; ++field) {
            rest >> skipped;
        }
        unsigned long long user = 0;
        unsigned long long system = 0;
        rest >> user >> system;
        threads[entry.toLong()] = {line.substr(open + 1, close - open - 1), user + system};
    }
    return threads;
}

void BM_OrdinaryShowWindowThread(benchmark::State& state) {
    const bool compatible = state.range(0) == 1;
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
    double windowShare = -1;
    for (auto _ : state) {
        QTemporaryDir home;
        const QString clip = home.filePath("clip.mp4");
        const QString picture = home.filePath("picture.png");
        const QString pageFile = home.filePath("page.html");
        QFile page(pageFile);
        if (!home.isValid() || !bench::acceptAgreement(home) || !writeClip(clip) ||
            !writePicture(picture) || !page.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no scratch profile, clip or picture");
            return;
        }
        page.write(kPage);
        page.close();
        // The first run's permissions card would stand over the preview.
        QFile settings(home.filePath("settings/Dunmere/Tandra Studio.ini"));
        if (!settings.open(QIODevice::Append)) {
            state.SkipWithError("no scratch settings");
            return;
        }
        settings.write("[setup]\npermissionsShown=true\n");
        settings.close();
        if (!writeCollection(home.filePath("collection"), clip, picture, pageFile)) {
            state.SkipWithError("the collection was not written");
            return;
        }
        QProcess studio;
        QProcessEnvironment environment = bench::studioEnvironment(home, server.name());
        if (compatible) {
            environment.insert("TANDRA_PREVIEW_PRESENT", "0");
        }
        studio.setProcessEnvironment(environment);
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
        const std::map<long, ThreadTimes> before = threadTimes(pid);
        const auto start = std::chrono::steady_clock::now();
        readFor(kMeasuredSeconds);
        const std::map<long, ThreadTimes> after = threadTimes(pid);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        studio.terminate();
        if (!studio.waitForFinished(30000)) {
            studio.kill();
            studio.waitForFinished(10000);
        }
        if (!before.contains(pid) || !after.contains(pid)) {
            std::fputs(written.constData(), stderr);
            state.SkipWithError("the studio ended before it was measured");
            return;
        }
        const auto share = [&](unsigned long long ticks) {
            return 100.0 * static_cast<double>(ticks) / tick / seconds;
        };
        std::vector<std::pair<double, std::string>> busiest;
        unsigned long long total = 0;
        for (const auto& [tid, times] : after) {
            const auto earlier = before.find(tid);
            const unsigned long long spent =
                times.ticks - (earlier == before.end() ? 0 : earlier->second.ticks);
            total += spent;
            busiest.emplace_back(share(spent), tid == pid ? "(window) " + times.name : times.name);
        }
        std::sort(busiest.rbegin(), busiest.rend());
        for (std::size_t n = 0; n < std::min<std::size_t>(busiest.size(), 8); ++n) {
            std::fprintf(stderr, "  %6.1f %%  %s\n", busiest[n].first, busiest[n].second.c_str());
        }
        studioShare = share(total);
        windowShare = share(after.at(pid).ticks - before.at(pid).ticks);
    }
    state.counters["studio_cpu_percent"] = studioShare;
    state.counters["window_thread_cpu_percent"] = windowShare;
}
BENCHMARK(BM_OrdinaryShowWindowThread)
    ->ArgName("preview")  // 0 presented by the renderer, 1 copied back and painted by the window
    ->Arg(0)
    ->Arg(1)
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
