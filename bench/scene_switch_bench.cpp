// A scene switch clicked in the scenes panel of the main window, on a collection of 300 sources:
// ten scenes, each of 15 pictures (one filling the canvas in the scene's own colour) and 15
// colours. The window runs on an X server this program starts for itself, its preview drawn by
// the core's renderer straight into the preview's window, as a user's studio draws it. Timed from
// the click: until the preview's window shows the new scene (read from the X server by a thread
// of its own, so a busy GUI thread does not hide it) and until the Layers list painted the new
// scene's layers. The goal, for a scene shown before (its pictures decoded): the preview within
// two frames of the canvas rate, the panels within one; the counters give both in milliseconds
// and in frames, and with "first_" the same for the first switch to each scene, made soon after
// the window opened (its pictures maybe still being read in the background). The switch is a
// cut: a fade's length is the user's own.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPainter>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "window_bench_support.h"
#include "panels/layers_panel.h"
#include "panels/scenes_panel.h"
#include "preview/widget/preview_widget.h"
#include "testing/xvfb_server.h"
#include "window/main_window.h"

#include <X11/Xlib.h>  // last: Xlib's macros
#include <X11/Xutil.h>

namespace {

using namespace tandra;
using bench::colourSource;
using bench::idOf;
using bench::parsed;
using bench::settle;

constexpr int kScenes = 10;
constexpr int kPicturesPerScene = 15;
constexpr int kColoursPerScene = 15;

// Scene s's own colour, which its canvas-filling picture shows.
QColor sceneColour(int s) {
    return QColor::fromHsv((s * 36) % 360, 255, 220);
}

QJsonObject pictureSource(const QString& id, const QString& file, int n) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", "tandra.image"},
            {"name", QStringLiteral("Picture %1").arg(n)},
            {"props",
             QJsonObject{{"values", QJsonObject{{"file", QJsonObject{{"t", "path"}, {"v", file}}}}}}}};
}

// A layer filling the canvas, or (`free`) a fifth of the canvas placed in its top-left part, so
// that the canvas's middle shows the scene's canvas-filling picture.
QJsonObject layer(const QString& scene, const QString& canvas, const QString& item,
                  const QString& source, int n, bool free) {
    const QJsonObject placement =
        free ? bench::freePlacement(QJsonArray{0.05 * (n % 6), 0.05 * (n % 5)}, 0.2)
             : QJsonObject{{"kind", "full_canvas"}};
    return bench::layerCommand(scene, canvas, item, source, n, placement);
}

// A 960 x 540 picture: the canvas-filling one of a scene in that scene's colour, the others a
// gradient of their own (so each decodes as a photo-sized file does).
bool writePicture(const QString& file, int s, int p) {
    QImage picture(960, 540, QImage::Format_RGB32);
    if (p == 0) {
        picture.fill(sceneColour(s));
    } else {
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 960, 540);
        gradient.setColorAt(0, QColor::fromHsv((s * 36 + p * 20) % 360, 200, 240));
        gradient.setColorAt(1, QColor::fromHsv((s * 36 + p * 20 + 120) % 360, 160, 90));
        painter.fillRect(picture.rect(), gradient);
        painter.setPen(Qt::white);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("%1 / %2").arg(s).arg(p));
    }
    return picture.save(file);
}

// Writes the collection into `folder` through the core's C interface, its pictures into
// `pictures`.
bool writeCollection(const QString& folder, const QString& pictures) {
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
        // A layer added goes under those added before: the colours on top, then the pictures,
        // the canvas-filling one last, at the bottom.
        int z = 0;
        for (int c = 0; c < kColoursPerScene; ++c, ++z) {
            const int n = s * kColoursPerScene + c;
            commands.append(colourSource(idOf(4, n), n));
            commands.append(layer(scene, canvas, idOf(5, n), idOf(4, n), z, true));
        }
        for (int p = kPicturesPerScene - 1; p >= 0; --p, ++z) {
            const int n = s * kPicturesPerScene + p;
            const QString file = QDir(pictures).filePath(QStringLiteral("picture-%1.png").arg(n));
            if (!writePicture(file, s, p)) {
                core_close(core);
                return false;
            }
            commands.append(pictureSource(idOf(2, n), file, n));
            commands.append(layer(scene, canvas, idOf(3, n), idOf(2, n), z, p != 0));
        }
    }
    commands.append(QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", idOf(1, 0)}});
    // A cut: a fade's length is the user's to choose, the time before it starts is the window's.
    commands.append(QJsonObject{{"cmd", "set_transition"},
                                {"transition", QJsonObject{{"type", "cut"}, {"duration_ms", 0}}}});
    return bench::commitAndClose(core, commands);
}

// Reads one pixel of the screen on a connection of its own, off the GUI thread, and notes when
// it first shows the colour it waits for.
class ScreenWatch {
  public:
    explicit ScreenWatch(const char* display) : display_(XOpenDisplay(display)) {}
    ~ScreenWatch() {
        stop();
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    bool ready() const { return display_ != nullptr; }

    QColor at(QPoint global) const {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), global.x(), global.y(), 1,
                                  1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return {};
        }
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return QColor((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    // From now on, waits for `colour` at `global` (within a few steps of each primary).
    void watch(QPoint global, QColor colour) {
        stop();
        seen_ms_ = -1;
        clock_.start();
        running_ = true;
        thread_ = std::thread([this, global, colour] {
            while (running_) {
                if (near(at(global), colour)) {
                    seen_ms_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    // Milliseconds from `watch` to the colour shown; negative while not seen.
    double seenMs() const { return seen_ms_; }
    void stop() {
        running_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    static bool near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
               std::abs(a.blue() - b.blue()) <= 6;
    }

  private:
    Display* display_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<double> seen_ms_{-1};
    QElapsedTimer clock_;
};

// Notes when the Layers list paints its rows while they are the awaited scene's.
class LayersPaint : public QObject {
  public:
    LayersPaint(QListWidget* list) : list_(list) { list_->viewport()->installEventFilter(this); }
    void await(const QSet<QString>& rows, const QElapsedTimer* since) {
        rows_ = rows;
        since_ = since;
        seenMs_ = -1;
    }
    double seenMs() const { return seenMs_; }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && since_ != nullptr && seenMs_ < 0 &&
            list_->count() > 0 && rows_.contains(list_->item(0)->data(LayersPanel::kIdRole).toString())) {
            seenMs_ = static_cast<double>(since_->nsecsElapsed()) / 1e6;
        }
        return false;
    }

  private:
    QListWidget* list_;
    QSet<QString> rows_;
    const QElapsedTimer* since_ = nullptr;
    double seenMs_ = -1;
};

// Runs what is queued until nothing more is waiting.
struct Window {
    QTemporaryDir folder;
    QTemporaryDir pictures;
    QTemporaryDir data;
    CoreClient client;
    std::unique_ptr<MainWindow> window;

    bool open() {
        QString error;
        if (!writeCollection(folder.path(), pictures.path()) ||
            !client.open(folder.path(), &error)) {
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

// The canvas's frame period in milliseconds.
double framePeriodMs(CoreClient& client) {
    const QJsonObject fps = client.readers().mainCanvas().value("fps").toObject();
    const double num = fps.value("num").toDouble(30);
    const double den = fps.value("den").toDouble(1);
    return num > 0 && den > 0 ? 1000.0 * den / num : 1000.0 / 30;
}

void BM_SceneSwitchShown(benchmark::State& state) {
    Window w;
    if (!w.open()) {
        state.SkipWithError("the collection did not open");
        return;
    }
    PreviewWidget* preview = w.window->mainPreview();
    ScreenWatch screen(qgetenv("DISPLAY").constData());
    if (!screen.ready()) {
        state.SkipWithError("the X server did not answer");
        return;
    }
    QElapsedTimer start;
    start.start();
    while (!preview->gpuPresenting() && start.elapsed() < 60000) {
        QTest::qWait(20);
    }
    if (!preview->gpuPresenting()) {
        state.SkipWithError(
            ("the preview does not present: " + preview->gpuFailure().toStdString()).c_str());
        return;
    }
    const QPoint middle = preview->mapToGlobal(preview->canvasRect().center().toPoint());
    // The first pictures on llvmpipe wait for its programs to be compiled.
    while (!ScreenWatch::near(screen.at(middle), sceneColour(0)) && start.elapsed() < 60000) {
        QTest::qWait(20);
    }
    if (!ScreenWatch::near(screen.at(middle), sceneColour(0))) {
        state.SkipWithError("the preview never showed the first scene");
        return;
    }
    QListWidget* scenes = w.window->scenesPanel()->list();
    LayersPaint layers(w.window->layersPanel()->list());
    const double period = framePeriodMs(w.client);
    // Over the switches to scenes shown before (their pictures decoded: the goal) and over the
    // first switch to each scene (its pictures maybe still being read in the background).
    struct Sums {
        double preview = 0;
        double panels = 0;
        double handled = 0;
        double previewWorst = 0;
        double panelsWorst = 0;
        int switches = 0;
    };
    Sums again;
    Sums first;
    const int pullsBefore = w.client.fullPulls();
    int switches = 0;
    int next = 1;
    QSet<int> shownBefore{0};
    for (auto _ : state) {
        const QString name = QStringLiteral("Scene %1").arg(next);
        QListWidgetItem* row = scenes->findItems(name, Qt::MatchExactly).value(0);
        if (row == nullptr) {
            state.SkipWithError("the scene is not listed");
            return;
        }
        QSet<QString> layerIds;
        for (int p = 0; p < kPicturesPerScene; ++p) {
            layerIds.insert(idOf(3, next * kPicturesPerScene + p));
        }
        for (int c = 0; c < kColoursPerScene; ++c) {
            layerIds.insert(idOf(5, next * kColoursPerScene + c));
        }
        const QPoint at = scenes->visualItemRect(row).center();
        QElapsedTimer clicked;
        screen.watch(middle, sceneColour(next));
        clicked.start();
        layers.await(layerIds, &clicked);
        QTest::mouseClick(scenes->viewport(), Qt::LeftButton, {}, at);
        const double handled = static_cast<double>(clicked.nsecsElapsed()) / 1e6;
        // The window's own loop, turning as it would: what is posted runs, then it waits a
        // little for more.
        while ((screen.seenMs() < 0 || layers.seenMs() < 0) && clicked.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        screen.stop();
        const double shown = screen.seenMs();
        const double painted = layers.seenMs();
        if (shown < 0 || painted < 0) {
            state.SkipWithError(shown < 0 ? "the preview did not show the new scene"
                                          : "the Layers list did not show the new scene");
            return;
        }
        state.SetIterationTime(shown / 1000.0);
        // TANDRA_BENCH_EACH=1: every switch's times on the standard error stream too.
        if (qEnvironmentVariableIntValue("TANDRA_BENCH_EACH") == 1) {
            qWarning("switch to scene %d: click handled %.1f ms, preview %.1f ms, layers %.1f ms",
                     next, handled, shown, painted);
        }
        Sums& sums = shownBefore.contains(next) ? again : first;
        shownBefore.insert(next);
        sums.preview += shown;
        sums.panels += painted;
        sums.handled += handled;
        sums.previewWorst = std::max(sums.previewWorst, shown);
        sums.panelsWorst = std::max(sums.panelsWorst, painted);
        ++sums.switches;
        ++switches;
        // Whatever the switch left to do (a transition, the next frames) is done before the next
        // click.
        state.PauseTiming();
        QTest::qWait(500);
        settle();
        // A user's click lands anywhere in the clock's period, not just after the frame the
        // settling waited for: the next click comes a spread fraction of a period later.
        const auto spread = std::chrono::microseconds(
            static_cast<int64_t>(period * 1000.0 * ((switches * 37) % 100) / 100.0));
        for (const auto until = std::chrono::steady_clock::now() + spread;
             std::chrono::steady_clock::now() < until;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        state.ResumeTiming();
        next = (next + 1) % kScenes;
    }
    const auto report = [&](const Sums& sums, const std::string& prefix) {
        if (sums.switches == 0) {
            return;
        }
        state.counters[prefix + "preview_ms"] = sums.preview / sums.switches;
        state.counters[prefix + "preview_worst_ms"] = sums.previewWorst;
        state.counters[prefix + "preview_frames"] = sums.preview / sums.switches / period;
        state.counters[prefix + "panels_ms"] = sums.panels / sums.switches;
        state.counters[prefix + "panels_worst_ms"] = sums.panelsWorst;
        state.counters[prefix + "panels_frames"] = sums.panels / sums.switches / period;
        state.counters[prefix + "click_ms"] = sums.handled / sums.switches;
    };
    // How often the window pulled the whole state from the core, per switch (the pause after each
    // included).
    state.counters["state_pulls"] =
        switches > 0 ? double(w.client.fullPulls() - pullsBefore) / switches : 0;
    report(again, "");
    report(first, "first_");
    state.counters["frame_ms"] = period;
}
BENCHMARK(BM_SceneSwitchShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    // Its own X server, the window on it through xcb and the preview drawn by the renderer into
    // its window; the settings in a folder of the run's own.
    tandra::testing::XvfbServer server;
    if (server.name().empty()) {
        qWarning().noquote() << QString::fromStdString(tandra::testing::XvfbServer::missing());
        return 1;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(server.name()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("TANDRA_PREVIEW");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
