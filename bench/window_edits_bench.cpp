// The main window's GUI-thread time for an edit on a collection of 300 sources: a scene switch
// by a click in the scenes panel and one step of a layer dragged in the preview. Each edit is
// followed by a stretch of the event loop turning, long enough for the core's notices of it (and
// a transition) to be handled; the CPU column is the GUI thread's own time over both. The idle
// window, the same stretch without an edit, is what the window spends anyway (its clocks and
// redraws): an edit's own cost is its CPU time less the idle one of the same length.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/core_client.h"
#include "core/core_string.h"
#include "core/snapshot_parser.h"
#include "ffi/tandra_core.h"
#include "panels/scenes_panel.h"
#include "preview/widget/preview_widget.h"
#include "window/main_window.h"
#include "window_bench_support.h"

namespace {

using namespace tandra;
using bench::colourSource;
using bench::idOf;
using bench::parsed;
using bench::settle;

constexpr int kScenes = 10;
constexpr int kLayersPerScene = 30;

QJsonObject freeLayer(const QString& scene, const QString& canvas, const QString& item,
                      const QString& source, int n) {
    return bench::freeLayer(scene, canvas, item, source, n,
                            QJsonArray{0.05 * (n % 6), 0.05 * (n % 5)}, 0.2);
}

// Writes the collection into `folder` through the core's C interface: ten scenes of 30 colour
// layers, each layer showing a source of its own.
bool writeCollection(const QString& folder) {
    char* failure = nullptr;
    TandraCore* core = core_open(folder.toUtf8().constData(), &failure);
    if (core == nullptr) {
        core_free_string(failure);
        return false;
    }
    const QJsonObject state = parsed(core_state(core));
    const QString canvas = bench::mainCanvasId(state);
    QJsonArray commands;
    for (int s = 0; s < kScenes; ++s) {
        const QString scene = idOf(1, s);
        commands.append(QJsonObject{
            {"cmd", "create_scene"}, {"id", scene}, {"name", QStringLiteral("Scene %1").arg(s)}});
        for (int l = 0; l < kLayersPerScene; ++l) {
            const int n = s * kLayersPerScene + l;
            commands.append(colourSource(idOf(2, n), n));
            commands.append(freeLayer(scene, canvas, idOf(3, n), idOf(2, n), l));
        }
    }
    commands.append(QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", idOf(1, 0)}});
    return bench::commitAndClose(core, commands);
}

// After a scene switch: longer than the default transition.
constexpr int kSwitchTurnMs = 400;
// After a drag step: until the next one, which comes 16 ms later.
constexpr int kStepTurnMs = 17;

// Runs what is queued until nothing more is waiting.
// The event loop turning for `ms`, as the window's own loop would.
void turnFor(int ms) {
    QTest::qWait(ms);
    settle();
}

// The window over the collection, shown and settled.
struct Window {
    QTemporaryDir folder;
    QTemporaryDir data;
    CoreClient client;
    std::unique_ptr<MainWindow> window;

    bool open() {
        QString error;
        if (!writeCollection(folder.path()) || !client.open(folder.path(), &error)) {
            return false;
        }
        window = std::make_unique<MainWindow>(client, "Bench", data.path());
        window->resize(1600, 1000);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), 60000)) {
            return false;
        }
        settle();
        return true;
    }
};

void BM_SceneSwitch(benchmark::State& state) {
    Window w;
    if (!w.open()) {
        state.SkipWithError("the collection did not open");
        return;
    }
    int pulls = 0;
    QObject::connect(&w.client, &CoreClient::changed, [&] { ++pulls; });
    QListWidget* list = w.window->scenesPanel()->list();
    const QString names[2] = {QStringLiteral("Scene 1"), QStringLiteral("Scene 0")};
    int next = 0;
    for (auto _ : state) {
        // The list may be rebuilt by an edit: its rows are looked up again each time.
        QListWidgetItem* row = list->findItems(names[next], Qt::MatchExactly).value(0);
        next = 1 - next;
        if (row == nullptr) {
            state.SkipWithError("the scene is not listed");
            return;
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        turnFor(kSwitchTurnMs);
    }
    state.counters["pulls"] = benchmark::Counter(pulls, benchmark::Counter::kAvgIterations);
    if (w.client.readers().programScene() != idOf(1, next == 0 ? 0 : 1)) {
        state.SkipWithError("the click did not switch the scene");
    }
}
BENCHMARK(BM_SceneSwitch)->Unit(benchmark::kMillisecond);

void BM_PreviewDragStep(benchmark::State& state) {
    Window w;
    if (!w.open()) {
        state.SkipWithError("the collection did not open");
        return;
    }
    PreviewWidget* preview = w.window->mainPreview();
    // The top layer of Scene 0 (layer 29) lies at (0.05 * 5, 0.05 * 4), a fifth of the canvas.
    const QPointF grab = preview->canvasTransform().map(QPointF(0.25 + 0.1, 0.2 + 0.05));
    QTest::mousePress(preview, Qt::LeftButton, {}, grab.toPoint());
    settle();
    int pulls = 0;
    QObject::connect(&w.client, &CoreClient::changed, [&] { ++pulls; });
    int step = 0;
    for (auto _ : state) {
        // Each step comes the drag's 16 ms after the one before, as a pointer moved steadily
        // sends them.
        ++step;
        const QPoint p = (grab + QPointF(6 + step % 2 * 2, 4)).toPoint();
        QMouseEvent move(QEvent::MouseMove, p, preview->mapToGlobal(p), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(preview, &move);
        turnFor(kStepTurnMs);
    }
    state.counters["pulls"] = benchmark::Counter(pulls, benchmark::Counter::kAvgIterations);
    QTest::mouseRelease(preview, Qt::LeftButton, {}, (grab + QPointF(6, 4)).toPoint());
    settle();
    if (w.client.undoLabel() != "Move Colour 29") {
        state.SkipWithError("the drag did not move the top layer");
    }
}
BENCHMARK(BM_PreviewDragStep)->Unit(benchmark::kMillisecond);

// One pull of the state and everything the window redoes for it: the floor of an edit that
// pulls once.
void BM_Refresh(benchmark::State& state) {
    Window w;
    if (!w.open()) {
        state.SkipWithError("the collection did not open");
        return;
    }
    for (auto _ : state) {
        w.client.refresh();
        settle();
    }
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond);

// The pull alone: the core's state text written, copied and parsed, as CoreClient does it (the
// parse reuses what the pull before read of the same text).
void BM_PullOnly(benchmark::State& state) {
    Window w;
    if (!w.open()) {
        state.SkipWithError("the collection did not open");
        return;
    }
    SnapshotParser parser;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.parse(takeCoreString(core_state(w.client.handle()))));
    }
}
BENCHMARK(BM_PullOnly)->Unit(benchmark::kMillisecond);

// The same pull parsed whole each time, as the client once read it.
void BM_PullParsedWhole(benchmark::State& state) {
    Window w;
    if (!w.open()) {
        state.SkipWithError("the collection did not open");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseObject(takeCoreString(core_state(w.client.handle()))));
    }
}
BENCHMARK(BM_PullParsedWhole)->Unit(benchmark::kMillisecond);

// The window left alone for as long as an edit's stretch.
void BM_IdleWindow(benchmark::State& state) {
    Window w;
    if (!w.open()) {
        state.SkipWithError("the collection did not open");
        return;
    }
    const int ms = static_cast<int>(state.range(0));
    for (auto _ : state) {
        turnFor(ms);
    }
}
BENCHMARK(BM_IdleWindow)->Arg(kStepTurnMs)->Arg(kSwitchTurnMs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // As the front end's tests run it: offscreen, the widgets drawing the canvas themselves, the
    // settings in a folder of the run's own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TANDRA_PREVIEW", "cpu");
    qputenv("TANDRA_PREVIEW_PRESENT", "1");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
