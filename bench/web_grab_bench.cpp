// The browser helper's picture work at 1920 x 1080 (and 640 x 360): one grab of a page's view
// from its Qt Quick widget with alpha, made into packed BGRA rows, and the row comparison that
// finds the rectangle changed since the last picture, for an unchanged picture (every row
// compared) and for one with a small change in its middle.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QQuickWidget>
#include <QTimer>
#include <QWebEngineView>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "picture_rows.h"

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "web_grab_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (::geteuid() == 0) {
            ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        }
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

// A loaded page of the size asked for, its view shown offscreen.
QWebEngineView* page_view(int width, int height) {
    application();
    auto* view = new QWebEngineView();
    view->page()->setBackgroundColor(Qt::transparent);
    view->resize(width, height);
    view->show();
    QEventLoop loaded;
    QObject::connect(view, &QWebEngineView::loadFinished, &loaded, &QEventLoop::quit);
    view->setHtml("<html><body style='margin:0;background:linear-gradient(90deg,#f00,transparent)'>"
                  "<h1 style='font:64px sans-serif;color:#fff'>Overlay</h1></body></html>");
    loaded.exec();
    QEventLoop painted;
    QTimer::singleShot(500, &painted, &QEventLoop::quit);
    painted.exec();
    return view;
}

void grab(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    QWebEngineView* view = page_view(width, height);
    auto* inner = qobject_cast<QQuickWidget*>(view->focusProxy());
    if (inner == nullptr) {
        state.SkipWithError("the view has no Qt Quick widget");
        return;
    }
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    for (auto _ : state) {
        const QImage picture = inner->grabFramebuffer().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < std::min(height, picture.height()); ++y) {
            std::memcpy(rows.data() + static_cast<size_t>(y) * width * 4, picture.constScanLine(y),
                        static_cast<size_t>(std::min(width, picture.width())) * 4);
        }
        benchmark::DoNotOptimize(rows.data());
    }
    delete view;
}
BENCHMARK(grab)->Args({1920, 1080})->Args({640, 360})->Unit(benchmark::kMillisecond);

void row_comparison(benchmark::State& state) {
    constexpr int width = 1920;
    constexpr int height = 1080;
    const bool changed = state.range(0) != 0;
    std::vector<uint8_t> before(static_cast<size_t>(width) * height * 4, 0x40);
    std::vector<uint8_t> now = before;
    if (changed) {
        for (int y = 500; y < 600; ++y) {
            std::memset(now.data() + (static_cast<size_t>(y) * width + 900) * 4, 0xFF, 100 * 4);
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tandra::web_helper::changed_rect(before.data(), now.data(), width, height));
    }
}
BENCHMARK(row_comparison)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
